/*
 * Turns frames into bytes and checks incoming headers, with fixed little-endian offsets that do
 * not depend on the machine or on struct padding. Encode is the single writer, and EncodeReply
 * goes through it. ParseHeader handles the header alone; gathering the payload is left to the
 * caller, and ReplyValue later decodes the payload of a reply.
 */
#include "framework/ipc/RequestFrame.h"

#include <QtEndian>

#include <cstring>

QByteArray RequestFrame::Encode(Kind kind, DWORD code, const QByteArray& payload)
{
    // A valid frame has at least 16 bytes, so an empty result can only mean a payload over the
    // limit.
    if (qsizetype(payload.size()) > qsizetype(kMaxPayload))
        return {};
    // The buffer starts uninitialized, so the five fields must cover bytes 0 to 15 without a gap
    // and the copy the rest. A reply takes 16 + 8 = 24 bytes.
    QByteArray out(kHeaderSize + payload.size(), Qt::Uninitialized);
    uchar* p = reinterpret_cast<uchar*>(out.data());
    qToLittleEndian<quint32>(kMagic, p);
    qToLittleEndian<quint16>(kVersion, p + 4);
    qToLittleEndian<quint16>(quint16(kind), p + 6);
    qToLittleEndian<quint32>(code, p + 8);
    qToLittleEndian<quint32>(quint32(payload.size()), p + 12);
    if (!payload.isEmpty())
        std::memcpy(p + kHeaderSize, payload.constData(), size_t(payload.size()));
    return out;
}

QByteArray RequestFrame::EncodeReply(DWORD code, LRESULT answer)
{
    QByteArray value(kReplyLength, Qt::Uninitialized);
    qToLittleEndian<qint64>(qint64(answer), value.data());
    return Encode(Kind::Reply, code, value);
}

RequestFrame::HeaderError RequestFrame::ParseHeader(const char* data, Header& out, DWORD maxPayload)
{
    const uchar* p = reinterpret_cast<const uchar*>(data);
    if (qFromLittleEndian<quint32>(p) != kMagic)
        return HeaderError::BadMagic;
    if (qFromLittleEndian<quint16>(p + 4) != kVersion)
        return HeaderError::BadVersion;
    const quint16 kind = qFromLittleEndian<quint16>(p + 6);
    // Compared as a number before the cast below, so out.kind never holds a value without an
    // enumerator. A new Kind must be added here or its frames are refused.
    if (kind != quint16(Kind::Request) && kind != quint16(Kind::Reply) && kind != quint16(Kind::Message))
        return HeaderError::BadKind;
    const quint32 length = qFromLittleEndian<quint32>(p + 12);
    // The second test keeps kMaxPayload in force even when a caller passes a larger maxPayload.
    if (length > maxPayload || length > kMaxPayload)
        return HeaderError::TooLong;
    // out is written after the last check, so a refused header leaves it untouched.
    out.kind = Kind(kind);
    out.code = qFromLittleEndian<quint32>(p + 8);
    out.length = length;
    return HeaderError::None;
}

// Returns string literals, which live as long as the program; RequestFrameReader keeps the bare
// pointer as its reason.
const char* RequestFrame::HeaderErrorText(HeaderError error)
{
    switch (error) {
    case HeaderError::None:
        return "no error";
    case HeaderError::BadMagic:
        return "not a request frame";
    case HeaderError::BadVersion:
        return "unknown frame version";
    case HeaderError::BadKind:
        return "unknown frame kind";
    case HeaderError::TooLong:
        return "frame too long";
    }
    return "bad frame";
}

std::optional<LRESULT> RequestFrame::ReplyValue() const
{
    // The size test comes first because the read below takes 8 bytes from the payload
    // unconditionally.
    if (kind != Kind::Reply || payload.size() != qsizetype(kReplyLength))
        return std::nullopt;
    return LRESULT(qFromLittleEndian<qint64>(payload.constData()));
}
