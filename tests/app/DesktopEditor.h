#pragma once
// What the tests that edit a document in the real program share: the program started on a
// display of its own with a window manager, driven with xdotool as a user would (mouse, keys,
// waits for windows by name), pictures of the screen, and the steps many tests take as a user:
// a blank document of a kind made from the start screen, a text box written through the text
// dialog, the document saved through the save dialog, the program left and started again on
// the file. A fixture derives from it next to ::testing::Test and calls SetUpDesktop() in SetUp;
// the program (m_program) is ended with the fixture.
#include "DesktopHarness.h"

#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

class DialogTemplate;

class DesktopEditor : public DesktopHarness {
public:
    // The start screen's kind chooser, 800 x 600 in the middle of the 1280 x 1024 screen, and
    // the middles of the first four places of its ring in the chooser: poster, card, calendar,
    // business card.
    static constexpr QPoint kChooser{240, 212};
    static constexpr QPoint kPosterKind{259, 458};
    static constexpr QPoint kCardKind{126, 424};
    static constexpr QPoint kCalendarKind{92, 279};
    static constexpr QPoint kBusinessCardKind{126, 134};
    // A place of the chooser between its buttons, below the welcome: the skin's own background.
    static constexpr QPoint kChooserSkin{400, 420};

    // The tools the editing tests need, for a skip message when one is missing.
    static QString MissingEditingTool() { return MissingTool({"Xvfb", "openbox", "xdotool", "xprop"}); }

    // Pixels a drawn outline or text leaves: all three channels dark.
    static bool Dark(QRgb c) { return qRed(c) < 96 && qGreen(c) < 96 && qBlue(c) < 96; }
    // The pixels of the halves picture (InsertHalves): its navy and its red half.
    static bool Navy(QRgb c) { return qRed(c) < 40 && qGreen(c) < 40 && qBlue(c) > 90 && qBlue(c) < 170; }
    static bool Red(QRgb c) { return qRed(c) > 170 && qGreen(c) < 60 && qBlue(c) < 60; }
    static int DarkPixels(const QImage& image, const QRect& area);
    // The pixels within area for which match holds.
    static int MatchingPixels(const QImage& image, const QRect& area, bool (*match)(QRgb));
    // The box around the pixels within area for which match holds, empty when there are none.
    static QRect MatchingBox(const QImage& image, const QRect& area, bool (*match)(QRgb));
    // The boxes around the connected areas of pixels for which match holds (four neighbours),
    // those of at least minPixels pixels.
    static std::vector<QRect> AreasOf(const QImage& image, const std::function<bool(QRgb)>& match, int minPixels);
    // The box around the pixels of one colour (0xRRGGBB) within area, empty when there are none;
    // their number in *pCount when asked.
    static QRect ColourBox(const QImage& image, QRgb colour, const QRect& area, int* pCount = nullptr);
    // A copy of a picture of the screen among the documentation's pictures (docs/screens/name.png)
    // when VELMET_WRITE_GOLDEN=1 asks for them.
    static void Keep(const QImage& shot, const QString& name);
    // Whether a picture of the screen shows the start screen drawn: the chooser's skin between
    // its buttons and the ring's kind buttons.
    static bool ShowsStartScreen(const QImage& shot);
    // Whether a picture of the screen shows the template browser drawn in the start screen's
    // place: its orange title band where the start screen has its light skin.
    static bool ShowsTemplateBrowser(const QImage& shot);
    // Whether the main window's workspace is drawn in a picture of the screen: not the black
    // of a window that has not painted yet.
    static bool Drawn(const QImage& shot);

protected:
    ~DesktopEditor();

    // The program folder, a 1280 x 1024 display with a window manager and the program's
    // environment on it; screenshots go to the test-output folder shotsFolder. An empty string
    // when all is up, else what failed.
    QString StartDesktop(const QString& shotsFolder);
    // A fixture's SetUp: skips the test when an editing tool or one of tools is missing,
    // installs the program's strings and brings the desktop up (a fatal failure when it does
    // not come). A SetUp with more to do goes on only when neither IsSkipped() nor
    // HasFatalFailure().
    void SetUpDesktop(const QString& shotsFolder, std::initializer_list<const char*> tools = {});

    // xdotool with args (a failed run is a test failure).
    void Xdo(const QStringList& args) const;
    void MoveTo(QPoint p) const;
    // A click of the left button at p relative to window.
    void ClickIn(const QString& window, QPoint p) const;
    // A click as ClickIn, without waiting for the screen to settle after it: true once the
    // window's part of the screen differs from before the click. For a click whose result keeps
    // moving (a selection's running outline), where the screen settles only once it ends.
    bool ClickInUntilChanged(const QString& window, QPoint p) const;
    void Press() const;
    void Release() const;
    // The left button pressed at from, moved to to in a few steps (so the view sees a drag),
    // and released there unless hold.
    void Drag(QPoint from, QPoint to, bool hold = false) const;
    // Keys to the window (activated first), as typed.
    void Key(const QString& window, const char* keys) const;
    // Latin text typed into the window with the keyboard focus.
    void Type(const QString& text) const;
    // The pointer rests below the page, where it lights up nothing.
    void RestPointer() const;

    // The first visible window whose name matches pattern, once there is one.
    std::optional<QString> WaitWindow(const QString& pattern) const;
    // True once no visible window's name matches pattern.
    bool WaitWindowGone(const QString& pattern) const;
    // Any visible window of the program (the start screen carries its title only where the
    // window manager reads it).
    bool WaitProgramWindow() const;

    // The screen as a picture; also kept as name.png in the test-output folder.
    QImage Shot(const QString& name) const;
    // A picture of the screen kept as name.png in the test-output folder (none when it is null).
    void KeepShot(const QImage& shot, const QString& name) const;
    // The screen once it stays still to the last pixel (StillPicture: the windows have finished
    // painting); kept as name.png.
    QImage SettledShot(const QString& name) const;
    // Waits until the screen stays still apart from a blinking caret (SettleScreen): what an
    // action started has been drawn. Use it after an action in place of a pause.
    void Settle() const;
    // The screen once it stays still to the last pixel outside moving (kept as name.png): a
    // button under the pointer may loop its hover animation for as long as it is hovered (the
    // kinds of the start screen's ring do), so the screen as a whole never holds still.
    QImage SettledShotApartFrom(const QString& name, const QRect& moving) const;
    // Whether two pictures of the screen agree to the last pixel outside moving.
    static bool SameApartFrom(const QImage& a, const QImage& b, const QRect& moving);
    // The pointer moved to p (on the screen), once the screen holds still apart from the box
    // around the pointer where a hover animation may play: the program has taken the move.
    void HoverAt(QPoint p) const;
    // The settled screen once it differs from before within area (the whole screen when area
    // is empty): what an action changed has been drawn. On timeout the last picture, which a
    // test's own check then finds unchanged.
    QImage ShotChangedFrom(const QImage& before, const QString& name, const QRect& area = QRect()) const;
    // Keys to the window (activated first), then waits until the screen changes (a menu opens)
    // and settles; false when nothing changed.
    bool KeyAndWaitChange(const QString& window, const char* keys) const;
    // Waits (after StartProgram) until the program's window shows and the start screen is drawn
    // and settled; the picture, kept as name.png, or a null picture when it did not come.
    QImage WaitStartScreen(const QString& name) const;

    // The middle of the main toolbar's button i in the main window: 38-pixel buttons from x 3,
    // 5 pixels under the bar's top, which lies 25 pixels down, under the menu bar.
    static QPoint ToolbarButton(int i) { return QPoint(3 + 38 * i + 19, 25 + 5 + 19); }
    // The floating tool boxes are toolbars of 37 x 36 buttons in two columns under a title
    // strip: the middle of button i, relative to the box's window.
    static QPoint BoxButton(int i) { return QPoint(19 + 37 * (i % 2), 36 + 36 * (i / 2)); }
    // The shape tool box ("圖形工具") shown by its button in the floating tool box box; its
    // window once it shows (the pointer rests away from both).
    std::optional<QString> OpenShapeBox(const QString& box);
    // A point of a dialog given in dialog units, in the dialog window's pixels; units is the
    // dialog's size in dialog units.
    QPoint InDialog(const QString& dialog, QPoint point, QSize units) const;
    // The middle of the control at units (dialog units) of dialog template t, in the dialog's
    // client pixels as the program maps them.
    static QPoint ControlMiddle(const DialogTemplate& t, const QRect& units);
    // The middle of the skinned button the program makes over a hidden placeholder at units: the
    // placeholder's left and right, 22 pixels high from its top.
    static QPoint SkinnedButtonMiddle(const DialogTemplate& t, const QRect& units);
    // The control at units of template t on the screen, in dialog window.
    QRect ControlOnScreen(const QString& window, const DialogTemplate& t, const QRect& units) const;
    // Where window lies on the screen (empty when xdotool cannot say).
    QRect WindowArea(const QString& window) const;
    // The first file called name below the test's folder, outside the program folder: what the
    // program wrote into its private home and data folders; empty when there is none.
    QString FindWrittenFile(const QString& name) const;

    // Starts the program without a document and picks a kind on the start screen (pictured as
    // 0-start-screen), again until the template browser shows: the kind at the point kind of
    // the chooser with a click, or the first kind with Return. The browser's window.
    std::optional<QString> OpenTemplateBrowser(std::optional<QPoint> kind = std::nullopt);
    // Gives input to the start screen (a key or a click) until the template browser's window
    // shows, up to tries times; the window. The input is given again only when it was lost: the
    // start screen's ring of kinds is up and the program has answered two pings since (it has
    // read it and got back to its events).
    std::optional<QString> BrowserAfter(const std::function<void()>& give, int tries) const;
    // A blank document the way a user makes one: the start screen as above, then the template
    // browser's blank document (its first cell, taken with Return; pictured as 1-browser). The
    // main window's id, once the window has painted (on a busy machine it stays black a while).
    std::optional<QString> NewBlankDocument(std::optional<QPoint> kind = std::nullopt);

    // A dialog from a menu of window main: menuKeys open the menu, itemKeys choose the item;
    // the first window whose name matches pattern. On a busy machine the menu may not be open
    // yet when the item keys arrive; the user would then simply open it again, and so does
    // this, waiting longer each time (three tries).
    std::optional<QString> MenuDialog(const QString& main, const char* menuKeys,
                                      std::initializer_list<const char*> itemKeys, const QString& pattern);
    // Insert > Text on window main: Alt+I opens the menu on its first item, the text item, and
    // Return chooses it (T would only move among the items marked T). The text dialog.
    std::optional<QString> OpenTextDialog(const QString& main);
    // Fills the open text dialog and presses OK: text into the text field, which has the
    // keyboard when the dialog opens (typed when it is Latin, else pasted from the clipboard as
    // an input method would commit it), size typed into the size field, centred alignment when
    // asked; the filled dialog pictured as shot. True once the dialog has closed.
    bool WriteTextDialog(const QString& dialog, const QString& text, int size, bool centred, const QString& shot);

    // Insert > 影像檔 on window main and file typed into the picture-file dialog; true once the
    // dialog has closed.
    bool InsertPictureFile(const QString& main, const QString& file);
    // The halves picture (240 x 120 pixels, the left half navy, the right half red) written as
    // halves.png in the test's folder; its path, empty when it could not be written.
    QString WriteHalves() const;
    // The halves picture (240 x 120 pixels, the left half navy, the right half red) inserted
    // through Insert > 影像檔 on window main: the settled screen once both halves show within
    // view (pictured as 1-inserted), else a null picture and a test failure saying why.
    QImage InsertHalves(const QString& main, const QRect& view);

    // File > 匯出 on window main, then the item reached with down Down presses from the
    // submenu's first item; the save dialog that follows, with path typed into it (pictured as
    // shot). recentFiles is how many files the File menu lists as recent (the files the program
    // has been started on in this test's home; each after the first adds a line between 匯出 and
    // the menu's bottom). Empty once the dialog has closed, else what failed.
    QString ExportThroughMenu(const QString& main, int down, const QString& path, const QString& shot,
                              int recentFiles = 1);
    // File > 匯出 Html: the HTML settings' window once it shows, else nullopt.
    std::optional<QString> OpenHtmlSettings(const QString& main);
    // The open HTML settings ("Html 設定") given folder as the export folder (pictured as shot),
    // then OK; true once the dialog has closed.
    bool FillHtmlSettings(const QString& dialog, const QString& folder, const QString& shot);

    // The program INI's picture settings ("SaveBitmap"), read by the program on each export.
    void SetPictureSettings(int dotsPerInch, int bitsPerPixel) const;
    // File > 列印 on window main taken as offered, the PDF file printer writing to pdf: the first
    // page rendered at dpi, kept with the file as name.png and name.pdf in the test-output folder,
    // or a null picture with a failure.
    QImage PrintThroughDialog(const QString& main, const QString& pdf, int dpi, const QString& name);

    // File > 另存新檔 (the first item of letter A) with path typed into the save dialog, the
    // dialog pictured as shot; true once the name is given, else false with a failure.
    bool SaveAsThroughDialog(const QString& main, const QString& path, const QString& shot);
    // The picture saved at path once it is written; kept in the test-output folder too.
    QImage SavedPicture(const QString& path) const;

    // Ctrl+S on window main, path typed into the save dialog's name field and Return (the dialog
    // pictured as shot when one is named). Empty once the file is written, else what failed.
    QString SaveThroughDialog(const QString& main, const QString& path, const QString& shot = QString());
    // File > Exit on window main; true once the program has ended.
    bool ExitFromMenu(const QString& main);
    // The pattern of a main window's name while it shows file ("<file name> - ...").
    static QString TitleOf(const QString& file);
    // Starts the program on file (StartOn); its main window, pictured as shot once the pointer
    // rests and the screen has settled, or nullopt with a test failure saying why.
    std::optional<QString> StartOnPictured(const QString& file, const QString& shot);
    // Starts the program on file; its main window once the window's name shows the file.
    std::optional<QString> StartOn(const QString& file);

    QProcessEnvironment m_childEnv;
    QProcess m_program;
    QString m_shots;
};
