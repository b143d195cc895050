// velmet-help-topics LIST: writes the program's help contexts to LIST, one a line, fields
// separated by tabs: kind ("command" or "dialog"), id, page file name, title, the menu path
// (its steps joined by " > "), the status-line prompt, the dialog's control texts (joined by
// " | "). scripts/make-help turns the list into the help pages of data/help. Exit code 0 when
// the list was written, 1 when it could not be, 2 for a bad command line.
#include "mainframe/HelpTopics.h"
#include "resources/StringResources.h"

#include <QApplication>
#include <QSaveFile>

#include <cstdio>

namespace {

// A field without the separators of the list.
QString Field(QString text)
{
    text.replace(u'\t', u' ');
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: velmet-help-topics LIST\n");
        return 2;
    }
    StringResources::Install();
    QStringList lines;
    for (const HelpTopic& t : HelpTopics::All()) {
        lines << QStringList{t.kind == HelpTopic::command ? QStringLiteral("command") : QStringLiteral("dialog"),
                             QString::number(t.nID), t.page, Field(t.title), Field(t.where.join(QStringLiteral(" > "))),
                             Field(t.prompt), Field(t.items.join(QStringLiteral(" | ")))}
                     .join(u'\t');
    }
    QSaveFile list(args[1]);
    const QByteArray text = (lines.join(u'\n') + u'\n').toUtf8();
    if (!list.open(QIODevice::WriteOnly) || list.write(text) != text.size() || !list.commit()) {
        std::fprintf(stderr, "velmet-help-topics: %s could not be written\n", qPrintable(args[1]));
        return 1;
    }
    std::printf("%d help topics\n", int(lines.size()));
    return 0;
}
