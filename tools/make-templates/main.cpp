// velmet-make-templates DATA OUT YEAR LIST: builds the program's shipped templates into the folder
// OUT, each with its thumbnail (NAME.BMP), from the clip art and backdrops of the program's data
// folder DATA; the calendars are of YEAR and the year after. LIST receives one line a template:
// section, sub-kind code, sub-kind name, file name and display name, separated by tabs, which
// scripts/make-templates turns into the catalogue's entries. Exit code 0 when every template was
// made, 1 when any failed, 2 for a bad command line.
#include "TemplateSets.h"
#include "TemplateWriter.h"

#include "settings/ProgramFolders.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/wnd/WinMessages.h"
#include "resources/StringResources.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace {

int Usage(const char* message)
{
    std::fprintf(stderr, "velmet-make-templates: %s\nusage: velmet-make-templates DATA OUT YEAR LIST\n", message);
    return 2;
}

QString Folder(const QString& path) { return QDir(path).absolutePath() + u'/'; }

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return Usage("four arguments are needed");
    const QString data = args[1];
    const QString out = args[2];
    bool ok = false;
    const int nYear = args[3].toInt(&ok);
    if (!QFileInfo(data).isDir())
        return Usage("the data folder does not exist");
    if (!ok || nYear < 1901 || nYear > 2098)
        return Usage("the year must be a year from 1901 to 2098");
    if (!QDir().mkpath(out))
        return Usage("the output folder cannot be made");

    StringResources::Install();
    // The program's folders: the library is the data folder's, templates go to OUT; the user's
    // folders are a scratch folder that is thrown away.
    const QString scratch = QDir(out).absoluteFilePath(QStringLiteral(".scratch"));
    QDir(scratch).removeRecursively();
    QDir().mkpath(scratch + QStringLiteral("/addin"));
    g_strProgDir = Folder(data);
    g_strLibsDir = Folder(data + QStringLiteral("/Libs"));
    g_strReadyDir = Folder(out);
    g_strLayoutDir = Folder(scratch);
    g_strFrameDir = Folder(data + QStringLiteral("/FRAME"));
    g_strUserDir = Folder(scratch);
    g_strAddInReadyDir = Folder(scratch + QStringLiteral("/addin"));
    g_strAddInLibsDir = Folder(scratch + QStringLiteral("/addin"));

    // A message the program would show while a template is built is reported and answered OK.
    int nMessages = 0;
    AfxMessageBoxHook messages([&nMessages](const AfxMessageBoxHook::Call& call) {
        std::fprintf(stderr, "velmet-make-templates: %s\n", qPrintable(QString(call.text)));
        ++nMessages;
        return IDOK;
    });
    TemplateWriter writer(out);
    // VELMET_TEMPLATE_PREVIEWS names a folder for pictures of every page.
    writer.SetPreviewFolder(qEnvironmentVariable("VELMET_TEMPLATE_PREVIEWS"));
    MakeGreetingCards(writer);
    MakePosters(writer);
    MakeCalendars(writer, nYear);
    MakeBusinessCards(writer);
    MakeStickers(writer);
    MakeBookmarks(writer);
    MakeCdLabels(writer);
    MakeLetterPaper(writer);
    MakeEnvelopes(writer);
    MakeTimetables(writer);
    MakePresentations(writer);
    MakeWordCards(writer);
    MakePostcards(writer);
    MakeSmallCards(writer);
    MakeGifBanners(writer);
    MakeNotices(writer);
    MakeStoryBooks(writer);
    MakeComicBooks(writer);
    MakeCartoonFigures(writer);
    MakeDiaries(writer);
    MakeSculptures(writer);
    MakeInvitations(writer);
    MakeBanners(writer);
    MakeEventFlyers(writer);
    MakePhotoStickers(writer);
    MakePhotoBooks(writer);
    MakePhotoRetouch(writer);
    MakeStandingCards(writer);
    MakeCdSleeves(writer);

    QSaveFile list(args[4]);
    const QByteArray text = (writer.ListingLines().join(u'\n') + u'\n').toUtf8();
    if (!list.open(QIODevice::WriteOnly) || list.write(text) != text.size() || !list.commit()) {
        std::fprintf(stderr, "velmet-make-templates: the list %s could not be written\n", qPrintable(args[4]));
        return 1;
    }
    QDir(scratch).removeRecursively();
    std::printf("%d templates made, %d failed\n", int(writer.Entries().size()), writer.Failures());
    return writer.Failures() == 0 && nMessages == 0 ? 0 : 1;
}
