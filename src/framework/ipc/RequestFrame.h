#pragma once
// One message of the request channel between instances.
//
// On the wire, little-endian:
//   offset 0  DWORD magic   'V' 'L' 'R' 'Q'
//   offset 4  WORD  version 1
//   offset 6  WORD  kind    1 request, 2 reply, 3 message
//   offset 8  DWORD code    the request code (a reply repeats the code it answers)
//   offset 12 DWORD length  bytes that follow, at most kMaxPayload
// A reply's payload is the answer: 8 bytes, a signed 64-bit value. A message is what the first
// instance sends later, on a connection it kept after its reply, to the requester that is
// waiting there: a code and its bytes, as a window would send them to the requester's window.
#include "framework/core/WinTypes.h"

#include <QByteArray>

#include <optional>

class RequestFrame {
public:
    enum class Kind : WORD { Request = 1, Reply = 2, Message = 3 };
    enum class HeaderError { None, BadMagic, BadVersion, BadKind, TooLong };

    struct Header {
        Kind kind = Kind::Request;
        DWORD code = 0;
        DWORD length = 0;
    };

    static constexpr DWORD kMagic = 0x51524C56; // "VLRQ" as stored
    static constexpr WORD kVersion = 1;
    static constexpr int kHeaderSize = 16;
    // Enough for any request the program makes: a path or a small record.
    static constexpr DWORD kMaxPayload = 64 * 1024;
    static constexpr DWORD kReplyLength = 8;

    Kind kind = Kind::Request;
    DWORD code = 0;
    QByteArray payload;

    // The frame's bytes; empty when the payload is longer than kMaxPayload.
    static QByteArray Encode(Kind kind, DWORD code, const QByteArray& payload);
    static QByteArray EncodeRequest(DWORD code, const QByteArray& payload) { return Encode(Kind::Request, code, payload); }
    static QByteArray EncodeReply(DWORD code, LRESULT answer);

    // Reads the kHeaderSize bytes at data. A length over maxPayload is refused here, before
    // anything is read or allocated for the payload.
    static HeaderError ParseHeader(const char* data, Header& out, DWORD maxPayload = kMaxPayload);
    static const char* HeaderErrorText(HeaderError error);

    // The answer a reply carries; nullopt for a request or a payload that is not 8 bytes.
    std::optional<LRESULT> ReplyValue() const;
};
