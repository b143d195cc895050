// A stand-in for the web-printing companion: a program of its own that speaks the request channel
// to a running velmet the way the companion does, one request per run, and prints what came back
// for the desktop tests to check.
//
//   webprint_companion INSTANCE activate TITLE
//   webprint_companion INSTANCE size MM1 MM2 SIDES
//   webprint_companion INSTANCE package NAME        (the name in the ANSI code page)
//   webprint_companion INSTANCE end
//   webprint_companion INSTANCE raw CODE HEXBYTES   (any request, e.g. one too short)
//   webprint_companion INSTANCE window TITLE        (a window of that title, then requests
//                                                    read from standard input, one a line:
//                                                    "activate" names the window, "quit" ends)
//
// Output, one item per line:
//   answer N | answer none REASON           the reply to the request
//   message CODE SIZE | message none        what followed the reply on the same connection
//   count N / resized N / path TEXT          the fields of a 272-byte result record
//   window ID                                the window's X11 id, once it is shown
#include "framework/ipc/RequestClient.h"
#include "framework/strings/CodePage.h"

#include <QApplication>
#include <QByteArray>
#include <QSocketNotifier>
#include <QString>
#include <QWidget>
#include <QWindow>
#include <QtEndian>

#include <cstdio>
#include <cstring>
#include <optional>

#include <unistd.h>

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
    std::fputs("usage: webprint_companion INSTANCE activate TITLE | size MM1 MM2 SIDES | package NAME | end | raw CODE HEX"
               " | window TITLE\n",
               stderr);
    return 2;
}

// Sends the activate request naming title; prints the answer.
void Activate(const QString& instance, const QString& title)
{
    RequestClient client(instance);
    const std::optional<LRESULT> answer =
        client.Exchange(3300, QByteArray(8, '\0') + Utf16z(title), kAnswerMs);
    Print(answer ? "answer " + QByteArray::number(qint64(*answer)) : "answer none " + client.ErrorString().toUtf8());
    std::fflush(stdout);
}

// A window of the title, shown until "quit" (or the end of the input) comes.
int RunWindow(int argc, char** argv, const QString& instance, const QString& title)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(title);
    window.resize(320, 200);
    window.show();
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    Print("window " + QByteArray::number(qulonglong(window.winId())));
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            QApplication::quit();
            return;
        }
        pending.append(buffer, int(n));
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0;) {
            const QByteArray line = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            if (line == "activate")
                Activate(instance, title);
            else if (line == "quit")
                QApplication::quit();
        }
    });
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return Usage();
    const QString instance = QString::fromLocal8Bit(argv[1]);
    const QByteArray verb = argv[2];
    if (verb == "window" && argc == 4)
        return RunWindow(argc, argv, instance, QString::fromLocal8Bit(argv[3]));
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
