/*
 * Builds the list of help topics by looking up the program's own resources. All registers the
 * resources, walks three menus recursively and then probes the range of dialog ids, so the list
 * follows the menus first and the ids second. One set of command ids is shared by the three walks,
 * which keeps a command from being listed twice. Titles and control texts pass through PlainText,
 * so they come out without menu decoration.
 */
#include "mainframe/HelpTopics.h"

#include "mainframe/CHelpWindow.h"

#include "framework/dialog/DialogTemplate.h"
#include "framework/menu/MenuConst.h"
#include "framework/menu/MenuTemplate.h"
#include "framework/strings/StringTable.h"
#include "resources/AnimationDialogs.h"
#include "resources/AppDialogs.h"
#include "resources/BrowserDialogs.h"
#include "resources/CalendarDialogs.h"
#include "resources/ColourEffectDialogs.h"
#include "resources/ControlDialogs.h"
#include "resources/CropMaskDialogs.h"
#include "resources/DiaryDialogs.h"
#include "resources/DocumentDialogs.h"
#include "resources/FileDialogs.h"
#include "resources/FilterDialogs.h"
#include "resources/LabelDialogs.h"
#include "resources/MainFrameDialogs.h"
#include "resources/MainMenu.h"
#include "resources/NameListDialogs.h"
#include "resources/ObjectMenu.h"
#include "resources/ObjectPanelDialogs.h"
#include "resources/PickerDialogs.h"
#include "resources/PickerResources.h"
#include "resources/PreviewDialogs.h"
#include "resources/PrintDialogs.h"
#include "resources/PublishDialogs.h"
#include "resources/QrCardDialogs.h"
#include "resources/SearchDialogs.h"
#include "resources/TableDialogs.h"
#include "resources/TextDialogs.h"
#include "resources/ThemeDialogs.h"
#include "resources/TitleDialogs.h"
#include "resources/TouchDialog.h"

#include <QRegularExpression>

#include <set>

namespace {

void RegisterResources()
{
    RegisterMainMenu();
    RegisterObjectMenu();
    RegisterAnimationDialogs();
    RegisterAppDialogs();
    RegisterBrowserDialogs();
    RegisterCalendarDialogs();
    RegisterColourEffectDialogs();
    RegisterControlDialogs();
    RegisterCropMaskDialogs();
    RegisterDiaryDialogs();
    RegisterDocumentDialogs();
    RegisterFileDialogs();
    RegisterFilterDialogs();
    RegisterLabelDialogs();
    RegisterMainFrameDialogs();
    RegisterNameListDialogs();
    RegisterObjectPanelDialogs();
    RegisterClipArtPickerDialogs();
    RegisterPickerDialogs();
    RegisterPreviewDialogs();
    RegisterPrintDialogs();
    RegisterPublishDialogs();
    RegisterQrCardDialogs();
    RegisterSearchDialogs();
    RegisterTableDialogs();
    RegisterTextDialogs();
    RegisterThemeDialogs();
    RegisterTitleDialogs();
    RegisterImageTouchDialog();
}

// An item's own text wins; otherwise its text id is looked up in the string table. With neither,
// the result is an empty string, not a failure.
QString ItemText(const MenuTemplate::Item& item)
{
    if (item.text)
        return QString::fromUtf16(item.text);
    const char16_t* text = item.textId ? StringTable::Lookup(item.textId) : nullptr;
    return text ? QString::fromUtf16(text) : QString();
}

// Walks depth first. path holds the titles of the popups around the current level, and seen and
// out are carried through the recursion, so topics come out in reading order.
void WalkMenu(const std::vector<MenuTemplate::Item>& items, QStringList& path, std::set<UINT>& seen,
              std::vector<HelpTopic>& out)
{
    for (const MenuTemplate::Item& item : items) {
        if (item.flags & MF_SEPARATOR)
            continue;
        const QString text = HelpTopics::PlainText(ItemText(item));
        if (item.flags & MF_POPUP) {
            // The popup's title is on the path only while its children are walked; removing it
            // afterwards keeps it out of the paths of later siblings. Popups produce no topic
            // themselves.
            path << text;
            WalkMenu(item.children, path, seen, out);
            path.removeLast();
            continue;
        }
        // insert reports false for an id already met, so the first place a command appears fixes
        // its title and path. Id 0 marks no command and is skipped.
        if (item.id == 0 || !seen.insert(item.id).second)
            continue;
        HelpTopic topic;
        topic.kind = HelpTopic::command;
        topic.nID = item.id;
        topic.page = CHelpWindow::CommandPage(item.id);
        topic.title = text;
        topic.where = path;
        // Only the part of the string before the first line break is taken as the prompt. A
        // command without a string keeps an empty prompt.
        if (const char16_t* prompt = StringTable::Lookup(item.id))
            topic.prompt = QString::fromUtf16(prompt).section(u'\n', 0, 0);
        out.push_back(topic);
    }
}

} // namespace

QString HelpTopics::PlainText(const QString& text)
{
    // The accelerator after the tab is cut first, then the bracketed access key, the remaining
    // ampersands and the dots: "開啟(&O)...\tCtrl+O" becomes "開啟". The ampersand in the pattern is
    // optional, so any single character in brackets is removed too, as in "Size (1)".
    QString t = text.section(u'\t', 0, 0);
    t.remove(QRegularExpression(QStringLiteral("\\(&?.\\)")));
    t.remove(u'&');
    t.remove(QStringLiteral("..."));
    t.remove(u'…');
    return t.simplified();
}

std::vector<HelpTopic> HelpTopics::All()
{
    // Must come before the lookups below, which find menus, strings and dialogs by id.
    RegisterResources();
    std::vector<HelpTopic> out;
    std::set<UINT> seen;
    // The order matters: a command found in both the main menu and a later one keeps its main menu
    // path.
    for (const UINT nMenu : {IDR_MAINMENU, IDR_OBJECT_MENU, IDR_ZOOM_MENU}) {
        const MenuTemplate* pMenu = MenuTemplate::Find(nMenu);
        if (!pMenu)
            continue;
        QStringList path;
        WalkMenu(pMenu->items, path, seen, out);
    }
    // Dialog ids are 16-bit resource ids.
    for (UINT nID = 1; nID <= 0xFFFF; ++nID) {
        // The counter is wider than 16 bits, so it can pass 0xFFFF and end the loop. Ids without a
        // template are skipped.
        const DialogTemplate* pTemplate = DialogTemplate::Find(nID);
        if (!pTemplate)
            continue;
        HelpTopic topic;
        topic.kind = HelpTopic::dialog;
        topic.nID = nID;
        topic.page = CHelpWindow::DialogPage(nID);
        topic.title = PlainText(QString(pTemplate->GetCaption()));
        for (const DialogItemTemplate& item : pTemplate->items) {
            const QString text = PlainText(QString(item.GetText()));
            // Empty texts and repeats within one dialog are dropped; the first occurrence keeps
            // its place.
            if (!text.isEmpty() && !topic.items.contains(text))
                topic.items << text;
        }
        out.push_back(topic);
    }
    return out;
}
