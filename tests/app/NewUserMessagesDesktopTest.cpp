// What a new user was told, asked and shown, tried again on the real program on an X server of
// its own with a window manager, driven with xdotool as the user did:
// - nothing fails in silence: File > 傳送文件 without a mail program (no mail opener on the
//   PATH, or the desktop's opener finding no mail program) and File > 匯出 Html without a way to
//   open the pages each end in a message; an animated GIF and the page pictures exported into a
//   folder no one may write say so, once, and write nothing;
// - a message box takes its buttons' letters without Alt: N answers 否 when a changed document
//   is closed, and nothing is saved; Enter in the title dialog's open font list (opened from the
//   keyboard or with a click on its arrow) closes the list and leaves the dialog open;
// - 輔助說明 > 澄岳網頁 without a browser says so, as 匯出 Html does;
// - a JPEG photo cut short shows the part that decodes; one cut in its header is refused with
//   the damaged-picture message;
// - the border picker is titled 花邊; the messages about pictures show their warning icon;
// - the texts a user sees are Chinese: the open dialog's file list, an EPUB book's title (the
//   document's name) and language (zh-TW), the picture-file dialog on the screen with its list of
//   formats.
// Screenshots go to build/test-output/new-user-messages/.
#include "document/CDtpDocument.h"
#include "DesktopEditor.h"
#include "ScreenGrab.h"
#include "support/DamagedJpeg.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace {

constexpr int kPresentation = 24;
// The box on the documents' page (0xRRGGBB).
constexpr QRgb kBox = 0x3050C0;
// The message boxes carry the program's title and nothing else.
const QString kMessageBox = QStringLiteral("^彩箋坊 Vellumetry$");
// The title dialog (360 x 258 dialog units): the font box's edit part.
constexpr QSize kTitleUnits(360, 258);
constexpr QPoint kTitleFontEdit(60, 43);
constexpr QRect kTitleFontBox(14, 37, 166, 13);
// The screen.
constexpr QRect kScreen(0, 0, 1280, 1024);
// The page area of the maximised main window.
constexpr QRect kView(100, 100, 1080, 850);

// The warning icon's amber triangle.
bool Amber(QRgb c)
{
    return qRed(c) > 190 && qGreen(c) > 110 && qBlue(c) < 110 && qRed(c) - qBlue(c) > 120;
}

class NewUserMessagesDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override { SetUpDesktop(QStringLiteral("new-user-messages"), {"unzip"}); }

    // A folder of programs that is the program's whole PATH: the desktop's openers are there
    // only once the test puts them there.
    QString PrivatePath()
    {
        const QString bin = m_root.filePath(QStringLiteral("bin"));
        QDir().mkpath(bin);
        m_childEnv.insert(QStringLiteral("PATH"), bin);
        return bin;
    }

    // A stand-in for the desktop's opener name in bin that finds no program for what it is
    // given, as the desktop's own does on a desktop without one: it notes that it ran
    // (<name>.ran beside it), says so on its error output and ends with code 3.
    static bool PutOpenerThatFindsNone(const QString& bin, const QString& name)
    {
        QFile script(bin + u'/' + name);
        if (!script.open(QIODevice::WriteOnly))
            return false;
        script.write(QStringLiteral("#!/bin/sh\n"
                                    "printf '%s\\n' \"$@\" > '%1.ran'\n"
                                    "echo \"%2: no method available for opening '$*'\" >&2\n"
                                    "exit 3\n")
                         .arg(script.fileName(), name)
                         .toUtf8());
        script.close();
        return script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }

    // The program started on a document of kind with one page (w by h, a blue box on it) saved
    // at path; its main window, pictured as shot.
    std::optional<QString> StartOnOnePage(const QString& path, int kind, int w, int h, const QString& shot)
    {
        if (!SaveBoxPages(path, kind, w, h, {kBox})) {
            ADD_FAILURE() << "could not save " << path.toStdString();
            return std::nullopt;
        }
        return StartOnPictured(path, shot);
    }

    // The message box once it shows, the screen pictured as shot and the box alone as
    // shot-box; its window.
    std::optional<QString> WaitMessage(const QString& shot)
    {
        const std::optional<QString> box = WaitWindow(kMessageBox);
        if (!box)
            return std::nullopt;
        ActivateWindow(*box);
        SettledShot(shot);
        m_boxPicture = BoxPicture(*box, shot + QStringLiteral("-box"));
        return box;
    }

    // The window alone as a picture, kept as name.png.
    QImage BoxPicture(const QString& box, const QString& name) const
    {
        QImage picture;
        WaitFor([&] { return !(picture = ScreenGrab(m_display, box.toUInt()).Picture()).isNull(); }, 5000);
        KeepShot(picture, name);
        return picture;
    }

    // Whether the last message box (WaitMessage) shows the warning icon: its amber triangle in
    // the box's left part, beside the text.
    bool ShowsWarningIcon() const
    {
        if (m_boxPicture.isNull())
            return false;
        const QRect left(0, 0, std::min(64, m_boxPicture.width()), m_boxPicture.height());
        return MatchingPixels(m_boxPicture, left, Amber) > 60;
    }

    // True once the message box window has gone (a main window without a document carries the
    // same name).
    bool WaitBoxGone(const QString& box) const
    {
        return WaitFor([&] { return !SearchWindows({QStringLiteral("--name"), kMessageBox}).contains(box); });
    }

    // OK (Return) on the message box until it has gone.
    bool Dismiss(const QString& box)
    {
        Key(box, "Return");
        return WaitBoxGone(box);
    }

    // Files and folders anywhere under the test's folder, or in the temporary folder itself,
    // whose names match names and that were written since since: what an export left behind.
    QStringList WrittenSince(const QDateTime& since, const QRegularExpression& names) const
    {
        QStringList found;
        const std::pair<QString, QDirIterator::IteratorFlags> places[] = {
            {m_root.path(), QDirIterator::Subdirectories}, {QDir::tempPath(), QDirIterator::NoIteratorFlags}};
        for (const auto& [root, depth] : places) {
            QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, depth);
            while (it.hasNext()) {
                const QFileInfo info(it.next());
                if (info.lastModified() >= since && names.match(info.fileName()).hasMatch())
                    found << info.absoluteFilePath();
            }
        }
        return found;
    }

    // The screen once it differs from before within area by more than a blinking caret and has
    // settled again (apart from a caret), kept as name.png; null when it did not change.
    QImage ShotMovedFrom(const QImage& before, const QString& name, const QRect& area) const
    {
        if (!WaitFor([&] { return Moved(before, ScreenPicture(), area); }))
            return QImage();
        Settle();
        return Shot(name);
    }

    // The title dialog's font list opened by openList (the keys or the click that open it) and
    // the next font taken with Down and Enter: the list closes and the dialog stays, its font box
    // showing the font taken; Enter once more is OK. The screens are kept as shot-N.
    void TakeFontFromOpenList(const QString& title, const std::function<void()>& openList, const QString& shot)
    {
        const QImage closed = Shot(shot + QStringLiteral("-0-title-dialog"));
        const QImage dialogBefore = BoxPicture(title, shot + QStringLiteral("-0-title-dialog-alone"));
        openList();
        const QImage open = ShotMovedFrom(closed, shot + QStringLiteral("-1-font-list-open"), kScreen);
        ASSERT_FALSE(open.isNull()) << "opening the font list changed nothing";
        const QRect list = Changed(closed, open, kScreen);
        ASSERT_GT(list.height(), 60) << "no font list opened";
        Xdo({QStringLiteral("key"), QStringLiteral("Down")});
        Settle();
        Xdo({QStringLiteral("key"), QStringLiteral("Return")});
        EXPECT_FALSE(ShotMovedFrom(open, shot + QStringLiteral("-2-font-taken"), list).isNull())
            << "Enter left the font list open";
        ASSERT_FALSE(SearchWindows({QStringLiteral("--name"), QStringLiteral("^標題$")}).isEmpty())
            << "Enter in the open font list closed the title dialog";
        const QImage dialogAfter = BoxPicture(title, shot + QStringLiteral("-2-title-dialog-alone"));
        const QPoint boxTopLeft = InDialog(title, kTitleFontBox.topLeft(), kTitleUnits);
        const QPoint boxBottomRight = InDialog(title, kTitleFontBox.bottomRight(), kTitleUnits);
        EXPECT_TRUE(Moved(dialogBefore, dialogAfter, QRect(boxTopLeft, boxBottomRight)))
            << "the font box does not show the font taken";
        Key(title, "Return");
        ASSERT_TRUE(WaitWindowGone(QStringLiteral("^標題$"))) << "Enter with the list closed did not close the dialog";
    }

    QImage m_boxPicture;
};

} // namespace

TEST_F(NewUserMessagesDesktop, MailAndTheWebPagesSayWhenNothingCanTakeThem)
{
    const QString bin = PrivatePath();
    const QString card = m_root.filePath(QStringLiteral("card.kvsx"));
    const std::optional<QString> main =
        StartOnOnePage(card, CDtpDocument::kindGreetingCard, 827, 1169, QStringLiteral("mail-0-card"));
    ASSERT_TRUE(main);

    // File > 傳送文件(&E): the second item of letter E (the first is a card's 編輯欄位代換檔).
    const auto sendDocument = [&](const QString& shot) -> std::optional<QString> {
        if (!MenuDialog(*main, "alt+f", {"e", "e", "Return"}, kMessageBox))
            return std::nullopt;
        return WaitMessage(shot);
    };
    // No mail opener at all.
    std::optional<QString> box = sendDocument(QStringLiteral("mail-1-no-mail-opener"));
    ASSERT_TRUE(box) << "傳送文件 without a mail program said nothing";
    EXPECT_TRUE(ShowsWarningIcon()) << "the message shows no warning icon";
    ASSERT_TRUE(Dismiss(*box)) << "OK did not close the message";

    // The desktop's mail opener there, finding no mail program.
    ASSERT_TRUE(PutOpenerThatFindsNone(bin, QStringLiteral("xdg-email")));
    box = sendDocument(QStringLiteral("mail-2-opener-finds-no-mail-program"));
    ASSERT_TRUE(box) << "傳送文件 said nothing when the desktop found no mail program";
    EXPECT_TRUE(QFileInfo::exists(bin + QStringLiteral("/xdg-email.ran"))) << "the mail was not handed to xdg-email";
    EXPECT_TRUE(ShowsWarningIcon()) << "the message shows no warning icon";
    ASSERT_TRUE(Dismiss(*box)) << "OK did not close the message";

    // File > 匯出 Html(&E), the third item of letter E: the pages are written into the folder,
    // then a message says that no browser opens them.
    const auto exportSite = [&](const QString& site, const QString& shot) -> std::optional<QString> {
        QDir().mkpath(site);
        const std::optional<QString> dialog =
            MenuDialog(*main, "alt+f", {"e", "e", "e", "Return"}, QStringLiteral("^Html 設定$"));
        if (!dialog) {
            ADD_FAILURE() << "File > 匯出 Html showed no settings";
            return std::nullopt;
        }
        if (!FillHtmlSettings(*dialog, site, shot + QStringLiteral("-settings"))) {
            ADD_FAILURE() << "OK did not close the settings";
            return std::nullopt;
        }
        EXPECT_TRUE(WaitForFile(site + QStringLiteral("/page1.htm"), Scaled(60000))) << "no page was written";
        return WaitMessage(shot);
    };
    box = exportSite(m_root.filePath(QStringLiteral("site1")), QStringLiteral("html-1-no-opener"));
    ASSERT_TRUE(box) << "匯出 Html without a browser said nothing";
    EXPECT_TRUE(ShowsWarningIcon()) << "the message shows no warning icon";
    ASSERT_TRUE(Dismiss(*box)) << "OK did not close the message";

    ASSERT_TRUE(PutOpenerThatFindsNone(bin, QStringLiteral("xdg-open")));
    box = exportSite(m_root.filePath(QStringLiteral("site2")), QStringLiteral("html-2-opener-finds-no-browser"));
    ASSERT_TRUE(box) << "匯出 Html said nothing when the desktop found no browser";
    EXPECT_TRUE(QFileInfo::exists(bin + QStringLiteral("/xdg-open.ran"))) << "the pages were not handed to xdg-open";
    EXPECT_TRUE(ShowsWarningIcon()) << "the message shows no warning icon";
    ASSERT_TRUE(Dismiss(*box)) << "OK did not close the message";

    // The main window works after the messages: its File menu opens.
    RestPointer();
    EXPECT_TRUE(KeyAndWaitChange(*main, "alt+f")) << "the main window takes no keys after the messages";
    Key(*main, "Escape");
}

TEST_F(NewUserMessagesDesktop, PictureExportsIntoAFolderNoOneMayWriteSaySoOnceAndWriteNothing)
{
    // /sys/kernel takes no new file or folder from anyone, the super-user included (and, unlike
    // /proc, it holds few names for the save dialog's completion list to read).
    const QString sealed = QStringLiteral("/sys/kernel");
    ASSERT_FALSE(QFile(sealed + QStringLiteral("/velmet-probe.gif")).open(QIODevice::WriteOnly));

    struct Case {
        const char* document;
        int kind;
        QSize page;
        int item;               // the item of File > 匯出, in Down presses from its first
        const char* file;       // the name given in the save dialog
        const char* leftBehind; // the names of what the export writes
        const char* shot;
    };
    const Case cases[] = {
        // 匯出 > 動畫GIF, a banner's first item there.
        {"banner.kvsx", CDtpDocument::kindGifBanner, QSize(400, 200), 0, "banner.gif", "^banner\\.gif", "gif"},
        // 匯出 > 全部頁面輸出JPG: a folder named after the file, a picture a page.
        {"show.kvsx", kPresentation, QSize(1024, 768), 0, "pages.jpg", "^(pages|page\\d+\\.jpg)", "pages"},
    };
    // Each case starts the program on its own document, which joins the File menu's recent files.
    int recentFiles = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        const QString shot = QString::fromUtf8(c.shot);
        const QString document = m_root.filePath(QString::fromUtf8(c.document));
        const QDateTime start = QDateTime::currentDateTime().addSecs(-1);
        const std::optional<QString> main =
            StartOnOnePage(document, c.kind, c.page.width(), c.page.height(), shot + QStringLiteral("-0-document"));
        ASSERT_TRUE(main);
        ++recentFiles;
        const QString target = sealed + u'/' + QString::fromUtf8(c.file);
        ASSERT_EQ(ExportThroughMenu(*main, c.item, target, shot + QStringLiteral("-1-dialog"), recentFiles), QString());
        const std::optional<QString> box = WaitMessage(shot + QStringLiteral("-2-message"));
        ASSERT_TRUE(box) << "the export that could not be written said nothing";
        EXPECT_TRUE(ShowsWarningIcon()) << "the message shows no warning icon";
        ASSERT_TRUE(Dismiss(*box)) << "OK did not close the message";
        // One message for the export, not one a page.
        RestPointer();
        SettledShot(shot + QStringLiteral("-3-after"));
        EXPECT_TRUE(SearchWindows({QStringLiteral("--name"), kMessageBox}).isEmpty()) << "a second message followed";
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_FALSE(QFileInfo::exists(sealed + QStringLiteral("/pages")));
        EXPECT_EQ(WrittenSince(start, QRegularExpression(QString::fromUtf8(c.leftBehind))), QStringList())
            << "the failed export left files behind";
        Stop(m_program);
    }
}

TEST_F(NewUserMessagesDesktop, PickerTitleIconsOnPictureErrorsTheOpenFontListAndTheLetterN)
{
    const std::optional<QString> main = NewBlankDocument();
    ASSERT_TRUE(main) << "no main window with a blank document";
    RestPointer();
    SettledShot(QStringLiteral("b0-blank"));

    // Insert > 花邊(&B), the second item of letter B (the first is 背景): the picker says what it
    // picks.
    const std::optional<QString> picker = MenuDialog(*main, "alt+i", {"b", "b", "Return"}, QStringLiteral("^花邊$"));
    ASSERT_TRUE(picker) << "Insert > 花邊 showed no window titled 花邊";
    EXPECT_EQ(WindowName(*picker), QStringLiteral("花邊"));
    ActivateWindow(*picker);
    SettledShot(QStringLiteral("b1-border-picker"));
    Key(*picker, "Escape");
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^花邊$"))) << "Esc did not close the border picker";
    // The blank page, looked at once a dialog has come and gone: by then the new window has its
    // final layout, on a busy machine too.
    RestPointer();
    const QImage blank = SettledShot(QStringLiteral("b1-border-picker-closed"));

    // A damaged picture (a PNG whose header after the signature is scrambled) through Insert >
    // 影像檔: a message with its warning icon, and the page stays blank.
    const QString damaged = m_root.filePath(QStringLiteral("damaged.png"));
    {
        QImage photo(300, 200, QImage::Format_RGB32);
        photo.fill(qRgb(0x20, 0x80, 0xE0));
        ASSERT_TRUE(photo.save(damaged, "PNG"));
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        for (qsizetype i = 8; i < std::min<qsizetype>(bytes.size(), 64); ++i)
            bytes[i] = char(bytes[i] ^ 0x5A);
        ASSERT_TRUE(file.seek(0));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    ASSERT_TRUE(InsertPictureFile(*main, damaged)) << "Insert > 影像檔 took no picture file";
    std::optional<QString> box = WaitMessage(QStringLiteral("b2-damaged-picture"));
    ASSERT_TRUE(box) << "the damaged picture gave no message";
    EXPECT_TRUE(ShowsWarningIcon()) << "the picture's message shows no warning icon";
    ASSERT_TRUE(Dismiss(*box)) << "OK did not close the message";
    RestPointer();
    EXPECT_TRUE(Changed(blank, SettledShot(QStringLiteral("b3-after-damaged-picture")), kView).isEmpty())
        << "the damaged picture left something on the page";

    // The title dialog from the toolbar's title button (the 13th): a title written, the font
    // list opened on its edit with Alt+Down, the next font taken with Down and Enter. The list
    // closes and the dialog stays, showing the font taken; Enter once more is OK.
    ClickIn(*main, ToolbarButton(12));
    const std::optional<QString> title = WaitWindow(QStringLiteral("^標題$"));
    ASSERT_TRUE(title) << "the toolbar's title button showed no title dialog";
    ActivateWindow(*title);
    Settle();
    Xdo({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    Type(QStringLiteral("Hello"));
    ClickIn(*title, InDialog(*title, kTitleFontEdit, kTitleUnits));
    // (The font box's edit has the keyboard and its caret blinks: pictures are compared apart
    // from it.)
    Settle();
    TakeFontFromOpenList(*title, [this] { Xdo({QStringLiteral("key"), QStringLiteral("alt+Down")}); },
                         QStringLiteral("b4-alt-down"));
    if (HasFatalFailure())
        return;
    RestPointer();
    QImage titled;
    EXPECT_TRUE(WaitFor([&] { return !Changed(blank, titled = SettledShot(QStringLiteral("b7-title")), kView).isEmpty(); }))
        << "the title is not on the page";

    // File > 關閉檔案(&C): the changed document asks whether to save it; N without Alt answers
    // 否(N): the document closes unsaved, no save dialog.
    const QString named = WindowName(*main);
    ASSERT_TRUE(KeyAndWaitChange(*main, "alt+f")) << "Alt+F opened no menu";
    SendKeys(QStringLiteral("c"));
    box = WaitMessage(QStringLiteral("b8-save-question"));
    ASSERT_TRUE(box) << "closing the changed document asked nothing";
    Key(*box, "n");
    EXPECT_TRUE(WaitBoxGone(*box)) << "N did not answer the question";
    EXPECT_TRUE(WaitFor([&] { return WindowName(*main) != named; })) << "the document was not closed";
    RestPointer();
    SettledShot(QStringLiteral("b9-closed"));
    EXPECT_TRUE(SearchWindows({QStringLiteral("--name"), QStringLiteral("^另存新檔$")}).isEmpty())
        << "N was taken for 是: a save dialog showed";
}

TEST_F(NewUserMessagesDesktop, TheFileDialogsAndTheBookSpeakChinese)
{
    // The user's folder: a presentation and a folder of photos beside it.
    const QString folder = m_root.filePath(QStringLiteral("我的文件"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/相片")));
    const QString show = folder + QStringLiteral("/畢業旅行.KVRX");
    ASSERT_TRUE(SaveBoxPages(show, kPresentation, 1024, 768, {kBox}));
    {
        // Last changed on an afternoon: the list writes it "2026/1/2 下午 03:04".
        QFile file(show);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 1, 2), QTime(15, 4)), QFileDevice::FileModificationTime));
    }
    const std::optional<QString> main = StartOnPictured(show, QStringLiteral("c0-presentation"));
    ASSERT_TRUE(main);

    // File > 開啟舊檔 (Ctrl+O) in the user's folder: the list's dates and kinds (pictured).
    Key(*main, "ctrl+o");
    std::optional<QString> files = WaitWindow(QStringLiteral("^開啟舊檔$"));
    ASSERT_TRUE(files) << "Ctrl+O showed no open dialog";
    ActivateWindow(*files);
    Settle();
    ASSERT_TRUE(SetClipboard(folder));
    Xdo({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("ctrl+v"), QStringLiteral("Return")});
    Settle();
    Shot(QStringLiteral("c1-open-dialog"));
    // Made wider, as a user would to read the whole list.
    Xdo({QStringLiteral("windowsize"), *files, QStringLiteral("960"), QStringLiteral("560")});
    Settle();
    Shot(QStringLiteral("c1-open-dialog-wider"));
    // Esc closes the name field's list of completions first, if it shows, then the dialog.
    for (int i = 0; i < 3 && !SearchWindows({QStringLiteral("--name"), QStringLiteral("^開啟舊檔$")}).isEmpty(); ++i) {
        Key(*files, "Escape");
        Settle();
    }
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^開啟舊檔$"))) << "Esc did not close the open dialog";

    // 匯出 > EPub (the third item of a presentation's 匯出, the greyed GIF passed over): the
    // book's package names it after the document, in zh-TW, and names neither the program nor
    // its maker.
    const QString epub = m_root.filePath(QStringLiteral("book.epub"));
    ASSERT_EQ(ExportThroughMenu(*main, 2, epub, QStringLiteral("c2-epub-dialog")), QString());
    ASSERT_TRUE(WaitForFile(epub, Scaled(120000))) << "no EPUB was written";
    const ToolRun listing = Tool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), epub});
    ASSERT_TRUE(listing.ok()) << listing.out.toStdString();
    const QStringList members = listing.out.split(u'\n', Qt::SkipEmptyParts);
    const auto package = std::find_if(members.begin(), members.end(), [](const QString& m) { return m.endsWith(QStringLiteral(".opf")); });
    ASSERT_NE(package, members.end()) << "the book has no package document: " << listing.out.toStdString();
    const ToolRun opf = Tool(QStringLiteral("unzip"), {QStringLiteral("-p"), epub, *package});
    ASSERT_TRUE(opf.ok());
    {
        QFile kept(m_shots + QStringLiteral("/c3-package.opf"));
        if (kept.open(QIODevice::WriteOnly))
            kept.write(opf.out.toUtf8());
    }
    const auto element = [&](const QString& name) {
        const QRegularExpression re(QStringLiteral("<%1[^>]*>([^<]*)</%1>").arg(name));
        return re.match(opf.out).captured(1).trimmed();
    };
    EXPECT_EQ(element(QStringLiteral("dc:title")), QStringLiteral("畢業旅行"));
    EXPECT_EQ(element(QStringLiteral("dc:language")), QStringLiteral("zh-TW"));
    for (const char* foreign : {"Vellumetry", "Olvenar", "Copyright", "彩箋坊"})
        EXPECT_FALSE(opf.out.contains(QString::fromUtf8(foreign), Qt::CaseInsensitive)) << foreign;

    // Insert > 影像檔: the picture-file dialog lies on the screen; its type list (F4 on the
    // type box) opens within the screen, one name a format.
    files = MenuDialog(*main, "alt+i", {"i", "i", "Return"}, QStringLiteral("^開啟舊檔$"));
    ASSERT_TRUE(files) << "Insert > 影像檔 showed no picture-file dialog";
    ActivateWindow(*files);
    Settle();
    Shot(QStringLiteral("c4-picture-dialog"));
    const std::map<QString, int> g = WindowGeometry(*files);
    ASSERT_TRUE(g.count(QStringLiteral("X")) && g.count(QStringLiteral("WIDTH")));
    const QRect placed(g.at(QStringLiteral("X")), g.at(QStringLiteral("Y")), g.at(QStringLiteral("WIDTH")),
                       g.at(QStringLiteral("HEIGHT")));
    EXPECT_TRUE(kScreen.contains(placed)) << "the picture-file dialog reaches past the screen: " << placed.x() << ","
                                          << placed.y() << " " << placed.width() << "x" << placed.height();
    // The type box follows the name field in the dialog's keyboard order, after its buttons:
    // Tab until F4 opens a list there.
    QImage types;
    QRect list;
    for (int tabs = 1; tabs <= 4 && list.height() <= 100; ++tabs) {
        Xdo({QStringLiteral("key"), QStringLiteral("Tab")});
        Settle();
        const QImage focused = ScreenPicture();
        Xdo({QStringLiteral("key"), QStringLiteral("F4")});
        if (WaitFor([&] { return Moved(focused, ScreenPicture(), kScreen); }, 3000)) {
            Settle();
            types = Shot(QStringLiteral("c5-picture-types"));
            list = Changed(focused, types, kScreen);
        }
    }
    EXPECT_GT(list.height(), 100) << "F4 opened no list of picture types";
    // A list narrower than the screen is moved in to fit it, up to its last column; a wider one
    // would start at its first.
    EXPECT_GT(list.left(), 0) << "the list of picture types is wider than the screen";
    EXPECT_LE(list.right(), kScreen.right()) << "the list of picture types is wider than the screen";
    SendKeys(QStringLiteral("Escape"));
    Settle();
    Key(*files, "Escape");
    EXPECT_TRUE(WaitWindowGone(QStringLiteral("^開啟舊檔$"))) << "Esc did not close the picture-file dialog";
}

TEST_F(NewUserMessagesDesktop, TheMakersSiteSaysWhenNoBrowserCanStart)
{
    // 輔助說明 > 澄岳網頁(&W) with no browser: no opener on the PATH and none named in BROWSER,
    // then the desktop's opener there finding none. Each time a message says so.
    const QString bin = PrivatePath();
    m_childEnv.remove(QStringLiteral("BROWSER"));
    const QString card = m_root.filePath(QStringLiteral("card.kvsx"));
    const std::optional<QString> main =
        StartOnOnePage(card, CDtpDocument::kindGreetingCard, 827, 1169, QStringLiteral("site-0-card"));
    ASSERT_TRUE(main);
    struct Case {
        const char* opener; // the stand-in put on the PATH first, or none
        const char* shot;
    };
    const Case cases[] = {{nullptr, "site-1-no-opener"}, {"xdg-open", "site-2-opener-finds-no-browser"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        if (c.opener)
            ASSERT_TRUE(PutOpenerThatFindsNone(bin, QString::fromLatin1(c.opener)));
        ASSERT_TRUE(MenuDialog(*main, "alt+h", {"w"}, kMessageBox)) << "澄岳網頁 without a browser said nothing";
        const std::optional<QString> box = WaitMessage(QString::fromLatin1(c.shot));
        ASSERT_TRUE(box);
        if (c.opener)
            EXPECT_TRUE(QFileInfo::exists(bin + QStringLiteral("/xdg-open.ran"))) << "the site was not handed to xdg-open";
        EXPECT_TRUE(ShowsWarningIcon()) << "the message shows no warning icon";
        ASSERT_TRUE(Dismiss(*box)) << "OK did not close the message";
    }
}

TEST_F(NewUserMessagesDesktop, AJpegCutShortShowsWhatDecodesOrIsRefused)
{
    const std::optional<QString> main = NewBlankDocument();
    ASSERT_TRUE(main) << "no main window with a blank document";
    RestPointer();
    const QImage blank = SettledShot(QStringLiteral("j0-blank"));

    // A photo partly downloaded: red above, blue below. Cut in its blue half it shows its red
    // half; cut in its header, cut right behind its headers or with garbage behind them up to
    // its end marker, nothing of it decodes: the damaged-picture message, and the page stays as
    // it was.
    QImage photo(600, 400, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, y < 200 ? qRgb(230, 20 + x / 16, 20) : qRgb(20, 20 + x / 16, 230));
    QByteArray whole;
    {
        QBuffer buffer(&whole);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(photo.save(&buffer, "JPEG", 90));
    }
    struct Case {
        const char* file;
        QByteArray bytes;
        bool shown;
    };
    const Case cases[] = {
        {"cut-in-header.jpg", whole.left(200), false},
        {"cut-behind-headers.jpg", velmet::test::JpegCutBehindItsHeaders(whole), false},
        {"garbage-behind-headers.jpg", velmet::test::JpegWithGarbageBehindItsHeaders(whole), false},
        {"cut-in-pixels.jpg", whole.left(whole.size() * 3 / 4), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = m_root.filePath(QString::fromLatin1(c.file));
        {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            ASSERT_EQ(out.write(c.bytes), c.bytes.size());
        }
        ASSERT_TRUE(InsertPictureFile(*main, file)) << "Insert > 影像檔 took no picture file";
        const QString shot = QStringLiteral("j1-") + QString::fromLatin1(c.file);
        if (c.shown) {
            QImage page;
            EXPECT_TRUE(WaitFor([&] {
                RestPointer();
                page = SettledShot(shot);
                return MatchingPixels(page, kView, Red) > 2000;
            })) << "the part of the photo that decodes is not shown";
            EXPECT_TRUE(SearchWindows({QStringLiteral("--name"), kMessageBox}).isEmpty()) << "a message came too";
        } else {
            const std::optional<QString> box = WaitMessage(shot);
            ASSERT_TRUE(box) << "the photo cut in its header gave no message";
            EXPECT_TRUE(ShowsWarningIcon());
            ASSERT_TRUE(Dismiss(*box));
            RestPointer();
            EXPECT_TRUE(Changed(blank, SettledShot(shot + QStringLiteral("-after")), kView).isEmpty())
                << "the photo that does not decode left something on the page";
            EXPECT_TRUE(SearchWindows({QStringLiteral("--name"), kMessageBox}).isEmpty()) << "the message came twice";
        }
    }
}

TEST_F(NewUserMessagesDesktop, TheTitleDialogsFontListOpenedWithTheMouseTakesEnter)
{
    const std::optional<QString> main = NewBlankDocument();
    ASSERT_TRUE(main) << "no main window with a blank document";
    // The title dialog from the toolbar's title button (the 13th), a title written (the title
    // field has the keys), the font list opened with a click on the font box's arrow, the next
    // font taken with Down and Enter: the list closes and the dialog stays, showing the font
    // taken; Enter once more is OK.
    ClickIn(*main, ToolbarButton(12));
    const std::optional<QString> title = WaitWindow(QStringLiteral("^標題$"));
    ASSERT_TRUE(title) << "the toolbar's title button showed no title dialog";
    ActivateWindow(*title);
    Settle();
    Xdo({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    Type(QStringLiteral("Hello"));
    Settle();
    const QPoint arrow = InDialog(*title, QPoint(kTitleFontBox.right() - 4, kTitleFontBox.center().y()), kTitleUnits);
    TakeFontFromOpenList(*title, [&] {
        Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), *title, QString::number(arrow.x()),
             QString::number(arrow.y()), QStringLiteral("click"), QStringLiteral("1")});
    }, QStringLiteral("m0-click-on-arrow"));
}
