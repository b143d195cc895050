/*
 * Assembles one frame from chunks of any size. Feed fills the 16-byte header first, has
 * RequestFrame check it, then appends payload until the announced length is reached. The state
 * leaves NeedMore for Complete or Refused, and only Reset brings it back. Finish reports the end
 * of the stream, and Needed lets a caller avoid reading past the frame.
 */
#include "framework/ipc/RequestFrameReader.h"

#include <cstring>

RequestFrameReader::RequestFrameReader(DWORD maxPayload) : m_maxPayload(qMin(maxPayload, RequestFrame::kMaxPayload)) {}

RequestFrameReader::State RequestFrameReader::refuse(const char* reason)
{
    // The reason is kept as a pointer, not copied, so it must outlive the reader; string literals
    // do.
    m_state = State::Refused;
    m_reason = reason;
    m_frame.payload.clear();
    return m_state;
}

RequestFrameReader::State RequestFrameReader::Feed(const char* data, qsizetype size)
{
    if (m_state == State::Refused || size <= 0)
        return m_state;
    // Even one extra byte turns a Complete frame into Refused and clears its payload.
    if (m_state == State::Complete)
        return refuse("bytes after the frame");

    if (!m_haveHeader) {
        // If the header arrives as 10 bytes and then 14, the second call takes 6 here and leaves 8
        // for the payload.
        const qsizetype take = qMin<qsizetype>(size, RequestFrame::kHeaderSize - m_headerFill);
        std::memcpy(m_header + m_headerFill, data, size_t(take));
        m_headerFill += int(take);
        data += take;
        size -= take;
        if (m_headerFill < RequestFrame::kHeaderSize)
            return m_state;

        RequestFrame::Header header;
        const RequestFrame::HeaderError error = RequestFrame::ParseHeader(m_header, header, m_maxPayload);
        if (error != RequestFrame::HeaderError::None)
            return refuse(RequestFrame::HeaderErrorText(error));
        m_haveHeader = true;
        m_length = header.length;
        m_frame.kind = header.kind;
        m_frame.code = header.code;
        m_frame.payload.clear();
        m_frame.payload.reserve(qsizetype(m_length));
    }

    // size may be 0 here, when the chunk ended with the header. A frame with length 0 then has
    // nothing missing and becomes Complete in this same call.
    const qsizetype missing = qsizetype(m_length) - m_frame.payload.size();
    if (size > missing)
        return refuse("bytes after the frame");
    m_frame.payload.append(data, size);
    if (m_frame.payload.size() == qsizetype(m_length))
        m_state = State::Complete;
    return m_state;
}

qsizetype RequestFrameReader::Needed() const
{
    if (m_state != State::NeedMore)
        return 0;
    if (!m_haveHeader)
        return RequestFrame::kHeaderSize - m_headerFill;
    return qsizetype(m_length) - m_frame.payload.size();
}

RequestFrameReader::State RequestFrameReader::Finish()
{
    // An end of stream before the first byte is refused as well; a Complete frame stays Complete.
    if (m_state == State::NeedMore)
        return refuse("connection ended inside the frame");
    return m_state;
}

void RequestFrameReader::Reset()
{
    // The payload limit survives a reset. Old header bytes may stay in m_header, since
    // m_headerFill at 0 makes the next frame overwrite them.
    m_state = State::NeedMore;
    m_headerFill = 0;
    m_haveHeader = false;
    m_length = 0;
    m_frame = RequestFrame();
    m_reason = "";
}
