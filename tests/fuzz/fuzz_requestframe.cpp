// Any bytes arriving on a request connection: the reader ends in exactly one state, never
// holds more than the cap, reads the same frame however the bytes are split, and a frame it
// completes encodes back to the very bytes it came from.
#include "framework/ipc/CopyDataText.h"
#include "framework/ipc/RequestFrame.h"
#include "framework/ipc/RequestFrameReader.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

RequestFrameReader::State readAll(RequestFrameReader& reader, const char* data, qsizetype size, qsizetype chunk)
{
    for (qsizetype at = 0; at < size; at += chunk)
        reader.Feed(data + at, qMin(chunk, size - at));
    return reader.GetState();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks how the rest arrives: in pieces of 1 to 256 bytes.
    const qsizetype chunk = qsizetype(data[0]) + 1;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const qsizetype length = qsizetype(size - 1);

    RequestFrameReader whole;
    whole.Feed(bytes, length);
    RequestFrameReader pieces;
    readAll(pieces, bytes, length, chunk);
    check(whole.GetState() == pieces.GetState());

    if (whole.GetState() == RequestFrameReader::State::Complete) {
        const RequestFrame& frame = whole.Frame();
        check(frame.payload.size() <= qsizetype(RequestFrame::kMaxPayload));
        check(frame.payload == pieces.Frame().payload && frame.code == pieces.Frame().code);
        check(RequestFrame::Encode(frame.kind, frame.code, frame.payload) == QByteArray(bytes, length));
        if (frame.kind == RequestFrame::Kind::Reply)
            check(frame.ReplyValue().has_value() == (frame.payload.size() == qsizetype(RequestFrame::kReplyLength)));
        (void)CopyDataText::Decode(frame.payload);
    } else if (whole.GetState() == RequestFrameReader::State::Refused) {
        check(whole.Frame().payload.isEmpty());
    } else {
        // Still waiting: the end of the stream refuses it.
        check(whole.Finish() == RequestFrameReader::State::Refused);
    }

    // The reply reader's own cap.
    RequestFrameReader reply(RequestFrame::kReplyLength);
    if (readAll(reply, bytes, length, chunk) == RequestFrameReader::State::Complete)
        check(reply.Frame().payload.size() <= qsizetype(RequestFrame::kReplyLength));
    return 0;
}
