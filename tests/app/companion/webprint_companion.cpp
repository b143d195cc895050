// A stand-in for the web-printing companion: a program of its own that speaks the request channel
// to a running velmet the way the companion does, one request per run, and prints what came back
// for the desktop tests to check.
//
//   webprint_companion INSTANCE activate TITLE
//   webprint_companion INSTANCE size MM1 MM2 SIDES
//   webprint_companion INSTANCE package NAME        (the name in the ANSI code page)
//   webprint_companion INSTANCE end
//   webprint_companion INSTANCE raw CODE HEXBYTES   (any request, e.g. one too short)
//
// Output, one item per line:
//   answer N | answer none REASON           the reply to the request
//   message CODE SIZE | message none        what followed the reply on the same connection
//   count N / resized N / path TEXT          the fields of a 272-byte result record
#include "framework/ipc/RequestClient.h"
#include "framework/strings/CodePage.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <cstdio>
#include <cstring>
#include <optional>

namespace {

constexpr int kAnswerMs = 120000;
constexpr int kMessageMs = 120000;

QByteArray Int32(qint32 value)
{
    QByteArray out(4, '\0');
    qToLittleEndian(value, out.data());
    return out;
}

QByteArray Utf16z(const QString& text)
{
    QByteArray out(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    out.append(2, '\0');
    return out;
}

void Print(const QByteArray& line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
}

int Usage()
{
    std::fputs("usage: webprint_companion INSTANCE activate TITLE | size MM1 MM2 SIDES | package NAME | end | raw CODE HEX\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return Usage();
    const QString instance = QString::fromLocal8Bit(argv[1]);
    const QByteArray verb = argv[2];
    DWORD code = 0;
    QByteArray bytes;
    if (verb == "activate" && argc == 4) {
        code = 3300;
        bytes = QByteArray(8, '\0') + Utf16z(QString::fromLocal8Bit(argv[3]));
    } else if (verb == "size" && argc == 6) {
        code = 3101;
        bytes = Int32(qint32(std::atoi(argv[3]))) + Int32(qint32(std::atoi(argv[4]))) + Utf16z(QString::fromLocal8Bit(argv[5]));
    } else if (verb == "package" && argc == 4) {
        code = 3103;
        bytes = QByteArray(8, '\0') + CodePage::ToAnsi(QString::fromLocal8Bit(argv[3])) + QByteArray(1, '\0');
    } else if (verb == "end" && argc == 3) {
        code = 3105;
    } else if (verb == "raw" && argc == 5) {
        code = DWORD(std::strtoul(argv[3], nullptr, 10));
        bytes = QByteArray::fromHex(argv[4]);
    } else {
        return Usage();
    }

    RequestClient client(instance);
    const std::optional<LRESULT> answer = client.Exchange(code, bytes, kAnswerMs);
    if (!answer) {
        Print("answer none " + client.ErrorString().toUtf8());
        return 1;
    }
    Print("answer " + QByteArray::number(qint64(*answer)));
    const std::optional<RequestClient::Message> message = client.WaitForMessage(kMessageMs);
    if (!message) {
        Print("message none");
        return 0;
    }
    Print("message " + QByteArray::number(message->code) + ' ' + QByteArray::number(message->bytes.size()));
    if (message->bytes.size() == 272) {
        const char* p = message->bytes.constData();
        Print("count " + QByteArray::number(qFromLittleEndian<qint32>(p)));
        Print("resized " + QByteArray::number(qFromLittleEndian<qint32>(p + 4)));
        const QByteArray path(p + 8, int(qstrnlen(p + 8, 260)));
        Print("path " + CodePage::FromAnsi(path).toUtf8());
        Print("tail " + QByteArray::number(qFromLittleEndian<qint32>(p + 268)));
    }
    return 0;
}
