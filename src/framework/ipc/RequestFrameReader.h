#pragma once
// Reads one RequestFrame from bytes as they arrive on a connection. The header is checked as
// soon as its 16 bytes are in, so a bad or oversized frame is refused before its payload is
// read; memory is never taken for more than the checked length. A byte after the frame is an
// error: a connection carries one frame each way, apart from a message that follows a reply
// (read with a new reader, no further than Needed()).
#include "framework/ipc/RequestFrame.h"

class RequestFrameReader {
public:
    enum class State { NeedMore, Complete, Refused };

    explicit RequestFrameReader(DWORD maxPayload = RequestFrame::kMaxPayload);

    // Takes the next bytes; returns the state after them. Once Refused, stays Refused.
    State Feed(const char* data, qsizetype size);
    // The stream ended: a frame still incomplete is refused.
    State Finish();
    void Reset();

    State GetState() const { return m_state; }
    // Bytes still missing before the header or the frame is complete: a reader of a connection
    // that carries more than one frame reads no further than this.
    qsizetype Needed() const;
    // Valid when Complete.
    const RequestFrame& Frame() const { return m_frame; }
    // Why the frame was refused.
    const char* Reason() const { return m_reason; }

private:
    State refuse(const char* reason);

    DWORD m_maxPayload;
    State m_state = State::NeedMore;
    char m_header[RequestFrame::kHeaderSize] = {};
    int m_headerFill = 0;
    bool m_haveHeader = false;
    DWORD m_length = 0;
    RequestFrame m_frame;
    const char* m_reason = "";
};
