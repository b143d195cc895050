// The file dialogs driven without a user: actions are queued on the event loop and run once the
// dialog (or a message box it raises) is modal.
#include "framework/commondlg/CFileDialog.h"
#include "framework/commondlg/CFolderDialog.h"
#include "framework/commondlg/FileFilterList.h"
#include "framework/commondlg/FileListTexts.h"

#include "../support/TestPaths.h"
#include "../support/TimeoutFactor.h"
#include "support/WinTestKit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QHeaderView>
#include <QListView>
#include <QTreeView>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Runs `script` once the dialog's modal loop runs. A dialog still open afterwards is rejected
// so a failing test never hangs.
template <typename Dlg>
INT_PTR RunScripted(Dlg& dlg, std::function<void(QFileDialog*)> script)
{
    // The timer is queued before DoModal blocks, so it fires from inside the dialog's own event
    // loop. Capturing dlg by reference holds because this function does not return before DoModal
    // does; the script is copied into the timer's lambda.
    QTimer::singleShot(0, [&dlg, script] {
        QFileDialog* q = dlg.GetQtDialog();
        if (!q)
            return;
        script(q);
        // The dialog is fetched again instead of reusing q, because the script may have destroyed
        // it, as the test that deletes the parent does. A script that already accepted leaves it
        // hidden, and the result stands.
        if (dlg.GetQtDialog() && dlg.GetQtDialog()->isVisible())
            dlg.GetQtDialog()->reject();
    });
    return dlg.DoModal();
}

struct MessageSeen {
    bool shown = false;
    QString text;
};

// Answers the next message box with `button`; records whether one appeared and its text.
void AnswerNextMessageBox(QMessageBox::StandardButton button, MessageSeen* seen)
{
    // Call this before the step that raises the box: that step blocks in the box's own loop, and
    // only a timer queued earlier can fire there. If the active modal widget is not a message box,
    // seen stays untouched, which is how a test tells that no prompt came.
    QTimer::singleShot(0, [button, seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen->shown = true;
        seen->text = box->text();
        QAbstractButton* b = box->button(button);
        // A box without the requested button gets its default one clicked, and failing that is
        // rejected, so that the nested loop ends either way and the blocked step returns.
        if (!b)
            b = static_cast<QAbstractButton*>(box->defaultButton());
        if (b)
            b->click();
        else
            box->reject();
    });
}

// The dialog's confirm step, as its Open / Save button runs it.
void Accept(QFileDialog* q)
{
    // QFileDialog declares accept() protected while QDialog has it public, so the call goes
    // through the base type. It is virtual, so the file dialog's own override still runs.
    static_cast<QDialog*>(q)->accept();
}

void TypeName(QFileDialog* q, const QString& text)
{
    // The edit is looked up by the object name that Qt's own, non-native dialog gives it. A failed
    // ASSERT leaves only this helper; the calling script carries on.
    auto* edit = q->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(text);
}

// Picks entry `index` (0-based) of the type list as the user does.
void ChooseType(QFileDialog* q, int index)
{
    auto* combo = q->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(combo, nullptr);
    // setCurrentIndex alone does not emit the activated signals, which Qt reserves for a choice
    // made by the user. They are emitted by hand afterwards, when the combo already shows the new
    // entry.
    combo->setCurrentIndex(index);
    emit combo->activated(index);
    emit combo->textActivated(combo->itemText(index));
}

void Touch(const QString& path)
{
    // The file gets one byte and is closed when f goes out of scope, so it is complete on disk
    // once the helper returns.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// Two name and pattern pairs separated by '|'. nFilterIndex counts them from 1 and ChooseType from
// 0, so "All" is 2 for the former and 1 for the latter.
const QString kTextFilter = QStringLiteral("Text (*.txt)|*.txt|All (*.*)|*.*||");

// The dialog reads its folder on a thread of its own; runs events until the list holds at least
// `rows` rows, or a deadline passes on a busy machine. Returns whether it does.
bool WaitForRows(QListView* list, int rows)
{
    // Rows are counted below the list's root index because the model is a tree, and its top level
    // is not the folder on show.
    return velmet::test::win::runUntil([&] { return list->model()->rowCount(list->rootIndex()) >= rows; },
                                       int(10000 * velmet::test::TimeoutFactor()));
}

} // namespace

// ---- filter strings ------------------------------------------------------------------------------

struct FilterCase {
    // qtFilters and defaultExts run in parallel, one element for each entry expected from the
    // parser. An empty extension stands for a pattern that names no definite one, such as "*.*" or
    // "*.t?t".
    const char* filter;
    std::vector<const char*> qtFilters;
    std::vector<const char*> defaultExts;
};

TEST(CFileDialog, FilterStringsBecomeQtFilters)
{
    // The pattern after the '|' decides and replaces whatever the name carries in parentheses.
    // "Pics (*.bmp;*.jpg)|*.bmp;*.jpg" turns into "Pics (*.bmp *.jpg)" with spaces for semicolons,
    // and its default extension is the first one, bmp. A name without a pattern, as in "Lonely|",
    // yields no entry at all.
    const FilterCase cases[] = {
        {"Text (*.txt)|*.txt|All (*.*)|*.*||", {"Text (*.txt)", "All (*)"}, {"txt", ""}},
        {"pdf|*.pdf||", {"pdf (*.pdf)"}, {"pdf"}},
        {"A|*.a|B|*.b", {"A (*.a)", "B (*.b)"}, {"a", "b"}},          // no final '|'
        {"A|*.a|B|*.b|", {"A (*.a)", "B (*.b)"}, {"a", "b"}},         // one final '|'
        {"A|*.a||B|*.b||", {"A (*.a)"}, {"a"}},                       // "||" ends the list
        {"Pics (*.bmp;*.jpg)|*.bmp;*.jpg||", {"Pics (*.bmp *.jpg)"}, {"bmp"}},
        {"Old (*.x)|*.y||", {"Old (*.y)"}, {"y"}},                    // the pattern part holds
        {"圖片|*.png; *.gif||", {"圖片 (*.png *.gif)"}, {"png"}},
        {"Any|*||", {"Any (*)"}, {""}},
        {"Odd|*.t?t||", {"Odd (*.t?t)"}, {""}},
        {"Lonely|", {}, {}},
        {"Lonely", {}, {}},
        {"", {}, {}},
        {"||", {}, {}},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.filter);
        const FileFilterList list = FileFilterList::Parse(QString::fromUtf8(c.filter));
        QStringList expected;
        for (const char* f : c.qtFilters)
            expected.append(QString::fromUtf8(f));
        EXPECT_EQ(list.ToQtFilters(), expected);
        // A fatal check, because the loop below indexes defaultExts by the list's count and would
        // run past the end if the two differed.
        ASSERT_EQ(list.GetCount(), int(c.defaultExts.size()));
        for (int i = 0; i < list.GetCount(); ++i)
            EXPECT_EQ(list.GetDefaultExt(i), QString::fromUtf8(c.defaultExts[std::size_t(i)]));
        // Indexes one before the first entry and one past the last give an empty string. For an
        // empty list both calls cover the same ground, with -1 and 0.
        EXPECT_EQ(list.GetDefaultExt(-1), QString());
        EXPECT_EQ(list.GetDefaultExt(list.GetCount()), QString());
    }
}

TEST(CFileDialog, PathPartsOfTheChosenName)
{
    struct Case {
        const char* path;
        const char* name;
        const char* ext;
        const char* title;
        const char* folder;
    };
    // Only the last dot splits off the extension: "report.v2.txt" gives "txt" and the title
    // "report.v2". A leading dot does not count, so ".profile" is all title. Backslashes come back
    // as forward slashes, and a file directly under the root has the folder "/".
    const Case cases[] = {
        {"/a/b/report.v2.txt", "report.v2.txt", "txt", "report.v2", "/a/b"},
        {"/a/.profile", ".profile", "", ".profile", "/a"},
        {"/a/noext", "noext", "", "noext", "/a"},
        {"/top.txt", "top.txt", "txt", "top", "/"},
        {"C:\\docs\\名片.vdp", "名片.vdp", "vdp", "名片", "C:/docs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The parts come from the name given to the constructor. The dialog is not run, and the
        // paths need not exist.
        CFileDialog dlg(TRUE, CString(), CString(c.path));
        EXPECT_EQ(dlg.GetFileName(), QString::fromUtf8(c.name));
        EXPECT_EQ(dlg.GetFileExt(), QString::fromUtf8(c.ext));
        EXPECT_EQ(dlg.GetFileTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(dlg.GetFolderPath(), QString::fromUtf8(c.folder));
    }
}

// ---- filter index in and out ---------------------------------------------------------------------

TEST(CFileDialog, FilterIndexInAndOut)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        // in and out are nFilterIndex before and after the run, counted from 1. chooseType counts
        // from 0, so choosing 1 is expected to come back as 2.
        DWORD in;
        const char* shownFilter;
        int chooseType; // -1: leave it
        DWORD out;
    };
    // Both 0 and 9 fall outside the two entries, start on the first and come back as 1, so the
    // index is normalised even when the user leaves the type alone.
    const Case cases[] = {
        {0, "Text (*.txt)", -1, 1},
        {1, "Text (*.txt)", -1, 1},
        {2, "All (*)", -1, 2},
        {9, "Text (*.txt)", -1, 1}, // out of range starts on the first
        {1, "Text (*.txt)", 1, 2},
        {2, "All (*)", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        CFileDialog dlg(FALSE, CString("txt"), CString(), OFN_HIDEREADONLY, kTextFilter);
        dlg.m_ofn.nFilterIndex = c.in;
        dlg.m_ofn.lpstrInitialDir = dir.path();
        QString shown;
        const INT_PTR rc = RunScripted(dlg, [&](QFileDialog* q) {
            // The filter is read before ChooseType changes it, since the check concerns the entry
            // the dialog opened with.
            shown = q->selectedNameFilter();
            if (c.chooseType >= 0)
                ChooseType(q, c.chooseType);
            // A name is needed for the dialog to close with IDOK. "out" need not exist, because
            // this is a save dialog.
            TypeName(q, QStringLiteral("out"));
            Accept(q);
        });
        EXPECT_EQ(rc, IDOK);
        EXPECT_EQ(shown, QString::fromUtf8(c.shownFilter));
        EXPECT_EQ(dlg.m_ofn.nFilterIndex, c.out);
    }
}

// ---- the default extension -----------------------------------------------------------------------

TEST(CFileDialog, DefaultExtensionOnSave)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString docFilter = QStringLiteral("Doc (*.vdp)|*.vdp|Pic (*.png)|*.png|All (*.*)|*.*||");
    struct Case {
        const char* typed;
        // Points at one of the filter strings, both of which outlive the table.
        const QString* filter;
        DWORD index;
        int chooseType; // changed inside the dialog, -1: not
        const char* defExt;
        const char* saved;
    };
    // A typed extension wins, then that of the chosen type, then the default. With docFilter,
    // starting on entry 2 and switching to "All" ends in "report.vdp": "*.*" names no extension,
    // so the default vdp steps in. An empty default turns the whole mechanism off, even with the
    // png type chosen. A dot in front of the default is dropped.
    const Case cases[] = {
        {"report", &kTextFilter, 1, -1, "txt", "report.txt"},
        {"report", &kTextFilter, 2, -1, "txt", "report.txt"}, // "*.*" names no extension
        {"report", &docFilter, 1, -1, "vdp", "report.vdp"},
        {"report", &docFilter, 2, -1, "vdp", "report.png"},   // the chosen type's extension
        {"report", &docFilter, 1, 1, "vdp", "report.png"},    // ... also when changed in the dialog
        {"report", &docFilter, 2, 2, "vdp", "report.vdp"},
        {"report", &docFilter, 1, -1, ".vdp", "report.vdp"},
        {"report.abc", &docFilter, 1, -1, "vdp", "report.abc"},
        {"report.", &docFilter, 1, -1, "vdp", "report"},     // a final dot asks for none
        {"report", &docFilter, 2, -1, "", "report"},         // no default: nothing appended
        {"名片", &docFilter, 1, -1, "vdp", "名片.vdp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        SCOPED_TRACE(c.index);
        // The cases create no files, so the overwrite flag raises no message box here; one would
        // block the script, as nothing is queued to answer it.
        CFileDialog dlg(FALSE, CString(c.defExt), CString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                        *c.filter);
        dlg.m_ofn.nFilterIndex = c.index;
        dlg.m_ofn.lpstrInitialDir = dir.path();
        const INT_PTR rc = RunScripted(dlg, [&](QFileDialog* q) {
            if (c.chooseType >= 0)
                ChooseType(q, c.chooseType);
            TypeName(q, QString::fromUtf8(c.typed));
            Accept(q);
        });
        ASSERT_EQ(rc, IDOK);
        EXPECT_EQ(dlg.GetPathName(), dir.path() + QLatin1Char('/') + QString::fromUtf8(c.saved));
        // The structure's file field must agree with the getter, for callers that read m_ofn
        // directly.
        EXPECT_EQ(dlg.m_ofn.lpstrFile, dlg.GetPathName());
    }
}

TEST(CFileDialog, OpenAddsTheDefaultExtensionOnlyWhenThatFileExists)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Only "a.txt" and a bare "b" exist. Typing "a" therefore finds its file after adding txt,
    // while "b" must stay as typed because "b.txt" is not there.
    Touch(dir.filePath(QStringLiteral("a.txt")));
    Touch(dir.filePath(QStringLiteral("b")));
    struct Case {
        const char* typed;
        const char* opened;
    };
    const Case cases[] = {{"a", "a.txt"}, {"b", "b"}, {"a.txt", "a.txt"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CFileDialog dlg(TRUE, CString("txt"), CString(), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                        kTextFilter);
        dlg.m_ofn.lpstrInitialDir = dir.path();
        const INT_PTR rc = RunScripted(dlg, [&](QFileDialog* q) {
            TypeName(q, QString::fromUtf8(c.typed));
            Accept(q);
        });
        ASSERT_EQ(rc, IDOK);
        EXPECT_EQ(dlg.GetPathName(), dir.filePath(QString::fromUtf8(c.opened)));
    }
}

// ---- checks before the dialog closes -------------------------------------------------------------

TEST(CFileDialog, MustExistRefusesAMissingFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Touch(dir.filePath(QStringLiteral("here.txt")));
    CFileDialog dlg(TRUE, CString("txt"), CString(), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kTextFilter);
    dlg.m_ofn.lpstrInitialDir = dir.path();
    MessageSeen seen;
    bool openAfterRefusal = false;
    const INT_PTR rc = RunScripted(dlg, [&](QFileDialog* q) {
        TypeName(q, QStringLiteral("missing.txt"));
        // The answer has to be queued first: Accept does not return until the message box it
        // raises has been closed.
        AnswerNextMessageBox(QMessageBox::Ok, &seen);
        Accept(q);
        // Visibility and result are read right after the refusal, while the same run goes on; the
        // second name then closes the dialog. Both checks count, as the refused attempt must
        // neither hide the dialog nor mark it accepted.
        openAfterRefusal = q->isVisible() && q->result() != QDialog::Accepted;
        TypeName(q, QStringLiteral("here.txt"));
        Accept(q);
    });
    EXPECT_TRUE(seen.shown);
    EXPECT_TRUE(seen.text.contains(QStringLiteral("missing.txt"))) << seen.text.toStdString();
    EXPECT_TRUE(seen.text.contains(QStringLiteral("找不到檔案")));
    EXPECT_TRUE(openAfterRefusal);
    ASSERT_EQ(rc, IDOK);
    EXPECT_EQ(dlg.GetPathName(), dir.filePath(QStringLiteral("here.txt")));
}

TEST(CFileDialog, MissingFolderIsRefusedOnSave)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CFileDialog dlg(FALSE, CString("txt"), CString(), OFN_HIDEREADONLY, kTextFilter);
    dlg.m_ofn.lpstrInitialDir = dir.path();
    MessageSeen seen;
    const INT_PTR rc = RunScripted(dlg, [&](QFileDialog* q) {
        // The typed path is absolute, and its parent folder "nowhere" does not exist. The refusal
        // comes although the flags ask for no such check.
        TypeName(q, dir.filePath(QStringLiteral("nowhere/x.txt")));
        AnswerNextMessageBox(QMessageBox::Ok, &seen);
        Accept(q);
    });
    EXPECT_TRUE(seen.shown);
    EXPECT_TRUE(seen.text.contains(QStringLiteral("路徑不存在")));
    // The script makes no second attempt, so the dialog is still open when it ends. RunScripted
    // then rejects it, which gives IDCANCEL; IDOK would mean the path had been taken.
    EXPECT_EQ(rc, IDCANCEL);
}

TEST(CFileDialog, OverwritePrompt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Touch(dir.filePath(QStringLiteral("old.txt")));
    struct Case {
        DWORD flags;
        bool expectPrompt;
    };
    // The same existing file is saved over twice, once with the prompt flag and once without. Only
    // the flag differs.
    const Case cases[] = {{OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, true}, {OFN_HIDEREADONLY, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        CFileDialog dlg(FALSE, CString("txt"), CString(), c.flags, kTextFilter);
        dlg.m_ofn.lpstrInitialDir = dir.path();
        MessageSeen first, second;
        bool openAfterNo = false;
        const INT_PTR rc = RunScripted(dlg, [&](QFileDialog* q) {
            TypeName(q, QStringLiteral("old")); // the extension is added before the check
            AnswerNextMessageBox(QMessageBox::No, &first);
            Accept(q);
            // Without the flag the first Accept has already closed the dialog, so there is no
            // second round to play.
            if (!c.expectPrompt)
                return;
            openAfterNo = q->isVisible() && q->result() != QDialog::Accepted;
            // The name is left in the field after "No", so accepting again raises the same
            // question, this time answered with "Yes".
            AnswerNextMessageBox(QMessageBox::Yes, &second);
            Accept(q);
        });
        ASSERT_EQ(rc, IDOK);
        EXPECT_EQ(dlg.GetPathName(), dir.filePath(QStringLiteral("old.txt")));
        EXPECT_EQ(first.shown, c.expectPrompt);
        if (c.expectPrompt) {
            // The question names the file alone, without its folder, and includes the txt
            // extension that was not typed.
            EXPECT_EQ(first.text, QStringLiteral("old.txt 已經存在。\n要取代嗎?"));
            EXPECT_TRUE(openAfterNo);
            EXPECT_TRUE(second.shown);
        }
    }
}

TEST(CFileDialog, TypedFolderIsOpenedNotChosen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    CFileDialog dlg(FALSE, CString("txt"), CString(), OFN_HIDEREADONLY, kTextFilter);
    dlg.m_ofn.lpstrInitialDir = dir.path();
    QString folderAfter;
    bool openAfterFolder = false;
    const INT_PTR rc = RunScripted(dlg, [&](QFileDialog* q) {
        TypeName(q, QStringLiteral("sub"));
        Accept(q);
        // Accepting a folder name moves the dialog into that folder and leaves it open. The state
        // is recorded before reject() below, which would hide the dialog and spoil the check.
        openAfterFolder = q->isVisible() && q->result() != QDialog::Accepted;
        folderAfter = q->directory().absolutePath();
        q->reject();
    });
    EXPECT_EQ(rc, IDCANCEL);
    EXPECT_TRUE(openAfterFolder);
    EXPECT_EQ(folderAfter, dir.filePath(QStringLiteral("sub")));
}

// ---- notifications -------------------------------------------------------------------------------

namespace {

// Refuses the first `vetoes` confirmations and records the path offered at each. TRUE from
// OnFileNameOK keeps the dialog open. The count is compared before it drops: with 1, the first
// call returns TRUE and the second FALSE.
class VetoDialog : public CFileDialog {
public:
    using CFileDialog::CFileDialog;
    int vetoes = 1;
    std::vector<QString> asked;

protected:
    BOOL OnFileNameOK() override
    {
        asked.push_back(GetPathName());
        return vetoes-- > 0 ? TRUE : FALSE;
    }
};

// Records the filter index and the name field as the hook sees them. The hook also rewrites the
// field, and the text is read back afterwards to show that the change took effect during the
// notification.
class TypeWatchDialog : public CFileDialog {
public:
    using CFileDialog::CFileDialog;
    std::vector<DWORD> indexes;
    std::vector<QString> namesSeen;

protected:
    void OnTypeChange() override
    {
        indexes.push_back(m_ofn.nFilterIndex);
        // As the save dialog does: the name field keeps only the title.
        const QString typed = GetFileNameText();
        // Comparing with 0 covers two cases: -1 when there is no dot, and 0 for a name such as
        // ".profile", which would otherwise be cut to nothing. "card.vdp" has its dot at 4 and
        // becomes "card".
        const qsizetype dot = typed.lastIndexOf(QLatin1Char('.'));
        SetFileNameText(dot > 0 ? typed.left(dot) : typed);
        namesSeen.push_back(GetFileNameText());
    }
};

// Inside the notification GetPathName must already give the new selection, not the name from
// before it.
class SelectionWatchDialog : public CFileDialog {
public:
    using CFileDialog::CFileDialog;
    std::vector<QString> seen;

protected:
    void OnFileNameChange() override { seen.push_back(GetPathName()); }
};

} // namespace

TEST(CFileDialog, OnFileNameOKVetoKeepsTheDialogOpen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    VetoDialog dlg(FALSE, CString("txt"), CString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kTextFilter);
    dlg.m_ofn.lpstrInitialDir = dir.path();
    bool openAfterVeto = false;
    const INT_PTR rc = RunScripted(dlg, [&](QFileDialog* q) {
        TypeName(q, QStringLiteral("first"));
        Accept(q);
        openAfterVeto = q->isVisible() && q->result() != QDialog::Accepted;
        TypeName(q, QStringLiteral("second"));
        Accept(q);
    });
    ASSERT_EQ(rc, IDOK);
    EXPECT_TRUE(openAfterVeto);
    // One call per Accept, and the recorded paths already carry the added txt: the hook runs after
    // the extension has been settled.
    ASSERT_EQ(dlg.asked.size(), 2u);
    EXPECT_EQ(dlg.asked[0], dir.filePath(QStringLiteral("first.txt")));
    EXPECT_EQ(dlg.asked[1], dir.filePath(QStringLiteral("second.txt")));
    EXPECT_EQ(dlg.GetPathName(), dir.filePath(QStringLiteral("second.txt")));
}

TEST(CFileDialog, VetoedDialogCancelledReturnsCancel)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    VetoDialog dlg(FALSE, CString("txt"), CString(), OFN_HIDEREADONLY, kTextFilter);
    // More vetoes than the script has attempts, so the dialog is still open when the script ends
    // and RunScripted cancels it.
    dlg.vetoes = 100;
    dlg.m_ofn.lpstrInitialDir = dir.path();
    const INT_PTR rc = RunScripted(dlg, [&](QFileDialog* q) {
        TypeName(q, QStringLiteral("never"));
        Accept(q);
    });
    EXPECT_EQ(rc, IDCANCEL);
    // Only the Accept asked for approval; the cancel that followed did not. A cancelled run also
    // leaves no path to iterate, hence the null start position.
    EXPECT_EQ(dlg.asked.size(), 1u);
    EXPECT_EQ(dlg.GetStartPosition(), nullptr);
}

TEST(CFileDialog, OnTypeChangeFiresWithTheNewIndex)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TypeWatchDialog dlg(FALSE, CString("vdp"), CString(), OFN_HIDEREADONLY,
                        QStringLiteral("Doc (*.vdp)|*.vdp|Pic (*.png)|*.png|Gif (*.gif)|*.gif||"));
    dlg.m_ofn.lpstrInitialDir = dir.path();
    const INT_PTR rc = RunScripted(dlg, [&](QFileDialog* q) {
        EXPECT_TRUE(dlg.indexes.empty()); // opening is no change
        // The first change, to entry 3, strips "card.vdp" to "card"; the second, to entry 2, finds
        // no dot and leaves it alone. Accept then adds png. Had the old extension stayed in the
        // field, it would have counted as typed and been kept.
        TypeName(q, QStringLiteral("card.vdp"));
        ChooseType(q, 2);
        ChooseType(q, 1);
        Accept(q);
    });
    ASSERT_EQ(rc, IDOK);
    EXPECT_EQ(dlg.indexes, (std::vector<DWORD>{3, 2}));
    ASSERT_EQ(dlg.namesSeen.size(), 2u);
    EXPECT_EQ(dlg.namesSeen[0], QStringLiteral("card"));
    EXPECT_EQ(dlg.m_ofn.nFilterIndex, 2u);
    EXPECT_EQ(dlg.GetPathName(), dir.filePath(QStringLiteral("card.png")));
}

TEST(CFileDialog, OnFileNameChangeSeesTheSelection)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Touch(dir.filePath(QStringLiteral("one.txt")));
    Touch(dir.filePath(QStringLiteral("two.txt")));
    SelectionWatchDialog dlg(TRUE, CString("txt"), CString(), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                             kTextFilter);
    dlg.m_ofn.lpstrInitialDir = dir.path();
    const INT_PTR rc = RunScripted(dlg, [&](QFileDialog* q) {
        auto* list = q->findChild<QListView*>(QStringLiteral("listView"));
        // An ASSERT in a script returns from the lambda only. RunScripted then rejects the open
        // dialog, and the test goes on to its checks after the run.
        ASSERT_NE(list, nullptr);
        // The list fills in the background, so looking for a row straight away could miss it.
        ASSERT_TRUE(WaitForRows(list, 2)) << "the folder was not read";
        // Click on "two.txt" in the list.
        QAbstractItemModel* model = list->model();
        QModelIndex two;
        // The row is found by its name so that the test does not depend on the sort order.
        for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
            const QModelIndex i = model->index(row, 0, list->rootIndex());
            if (i.data().toString() == QLatin1String("two.txt"))
                two = i;
        }
        ASSERT_TRUE(two.isValid());
        // Changing the selection model raises the selection signals that a click would. No name is
        // typed: Accept has to take the file from the selection.
        list->selectionModel()->setCurrentIndex(two, QItemSelectionModel::ClearAndSelect
                                                         | QItemSelectionModel::Rows);
        Accept(q);
    });
    ASSERT_EQ(rc, IDOK);
    ASSERT_FALSE(dlg.seen.empty());
    // Only the last notification is compared, which leaves open how often the hook fires on the
    // way there.
    EXPECT_EQ(dlg.seen.back(), dir.filePath(QStringLiteral("two.txt")));
    EXPECT_EQ(dlg.GetPathName(), dir.filePath(QStringLiteral("two.txt")));
}

// The list's kind and date columns in the interface's words: a folder is "資料夾", a time is
// written the Traditional-Chinese way.
TEST(CFileDialog, ListShowsFoldersAndDatesInChinese)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    const QString file = dir.filePath(QStringLiteral("one.txt"));
    Touch(file);
    // An evening time tells a 12-hour clock from a 24-hour one: 20:47:02 must read 下午 08:47, with
    // the seconds dropped.
    const QDateTime evening(QDate(2026, 12, 16), QTime(20, 47, 2));
    {
        // The time is set after Touch, since writing would change it again. setFileTime needs an
        // open file, and ReadWrite keeps the contents. The inner scope closes the file before the
        // dialog reads the folder.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(evening, QFileDevice::FileModificationTime));
    }
    CFileDialog dlg(TRUE, CString("txt"), CString(), OFN_HIDEREADONLY, kTextFilter);
    dlg.m_ofn.lpstrInitialDir = dir.path();
    QString folderKind, fileDate;
    // The script chooses nothing and RunScripted cancels the dialog, so the result is ignored. The
    // texts are copied out while the model still exists.
    RunScripted(dlg, [&](QFileDialog* q) {
        auto* list = q->findChild<QListView*>(QStringLiteral("listView"));
        ASSERT_NE(list, nullptr);
        QAbstractItemModel* model = list->model();
        ASSERT_TRUE(WaitForRows(list, 2)) << "the folder was not read";
        for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
            const QString name = model->index(row, 0, list->rootIndex()).data().toString();
            if (name == u"sub")
                folderKind = model->index(row, FileListTexts::kTypeColumn, list->rootIndex()).data().toString();
            if (name == u"one.txt")
                fileDate = model->index(row, FileListTexts::kDateColumn, list->rootIndex()).data().toString();
        }
        // The detail list shows the date whole.
        auto* details = q->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(details, nullptr);
        // The width is measured in the view's own font, so the check holds whatever font the
        // machine supplies.
        EXPECT_GE(details->header()->sectionSize(FileListTexts::kDateColumn),
                  details->fontMetrics().horizontalAdvance(QStringLiteral("2026/12/16 下午 08:47")));
    });
    EXPECT_EQ(folderKind, QStringLiteral("資料夾"));
    EXPECT_EQ(fileDate, QStringLiteral("2026/12/16 下午 08:47"));
    // A morning in January covers the padding: month and day stay single digits, the hour becomes
    // "09", and the marker changes to 上午.
    EXPECT_EQ(FileListTexts::DateText(QDateTime(QDate(2027, 1, 5), QTime(9, 5))), QStringLiteral("2027/1/5 上午 09:05"));
}

TEST(CFileDialog, MultipleSelectionIteratesEveryPath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Touch(dir.filePath(QStringLiteral("a.txt")));
    Touch(dir.filePath(QStringLiteral("b.txt")));
    CFileDialog dlg(TRUE, CString(), CString(),
                    OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT, kTextFilter);
    dlg.m_ofn.lpstrInitialDir = dir.path();
    const INT_PTR rc = RunScripted(dlg, [&](QFileDialog* q) {
        // Several names are typed as quoted strings separated by spaces, the form in which a
        // multiple selection appears in the name field.
        TypeName(q, QStringLiteral("\"a.txt\" \"b.txt\""));
        Accept(q);
    });
    ASSERT_EQ(rc, IDOK);
    QStringList got;
    // GetNextPathName returns the path at pos and moves pos on; it becomes null after the last
    // one, which ends the loop. The result is sorted below because the order is not part of the
    // check.
    for (POSITION pos = dlg.GetStartPosition(); pos;)
        got.append(dlg.GetNextPathName(pos));
    got.sort();
    EXPECT_EQ(got, (QStringList{dir.filePath(QStringLiteral("a.txt")), dir.filePath(QStringLiteral("b.txt"))}));
    // Asking at a null position gives an empty string and leaves the position null.
    POSITION stale = nullptr;
    EXPECT_EQ(dlg.GetNextPathName(stale), QString());
    EXPECT_EQ(stale, nullptr);
}

// ---- the added panel -----------------------------------------------------------------------------

TEST(CFileDialog, CustomPanelSitsBelowTheList)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Touch(dir.filePath(QStringLiteral("名片.vdp")));
    Touch(dir.filePath(QStringLiteral("海報.vdp")));
    CFileDialog dlg(FALSE, CString("vdp"), CString("新文件"), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    QStringLiteral("文件 (*.vdp)|*.vdp|PNG 圖片 (*.png)|*.png||"));
    dlg.m_ofn.lpstrInitialDir = dir.path();
    // The panel is created without a parent and owns the check box through Qt's parent link, so
    // both live and die together.
    auto* panel = new QWidget;
    auto* box = new QCheckBox(QStringLiteral("匯出圖庫"), panel);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);
    dlg.SetCustomPanel(panel);

    bool visible = false, inside = false, below = false;
    const INT_PTR rc = RunScripted(dlg, [&](QFileDialog* q) {
        q->resize(640, 420);
        // Events run once after the resize and again after the list has filled, so that pending
        // layout work is done before positions are measured.
        QCoreApplication::processEvents();
        auto* list = q->findChild<QListView*>(QStringLiteral("listView"));
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(WaitForRows(list, 2)) << "the folder was not read";
        QCoreApplication::processEvents();
        visible = panel->isVisible() && box->isVisible();
        inside = panel->window() == q;
        // The folder tree and the file views share one splitter; the panel starts below it.
        auto* views = q->findChild<QWidget*>(QStringLiteral("splitter"));
        ASSERT_NE(views, nullptr);
        ASSERT_TRUE(views->isVisible());
        // Both edges are mapped into the dialog's coordinates, since each widget's own coordinates
        // start at its top left corner. The panel must begin at or below the splitter's bottom
        // edge and end within the dialog's height.
        const int listBottom = views->mapTo(q, QPoint(0, views->height())).y();
        below = panel->mapTo(q, QPoint(0, 0)).y() >= listBottom
                && panel->mapTo(q, QPoint(0, panel->height())).y() <= q->height();
        // Ticked while the dialog is open and read again after the run, to show that the control
        // keeps its state.
        box->setChecked(true);
        q->grab().save(velmet::test::outputDir(QStringLiteral("commondlg")) + QStringLiteral("/save.png"));
        q->reject();
    });
    EXPECT_EQ(rc, IDCANCEL);
    EXPECT_TRUE(visible);
    EXPECT_TRUE(inside);
    EXPECT_TRUE(below);
    // The panel outlives the run so the caller can read its controls.
    ASSERT_EQ(dlg.GetCustomPanel(), panel);
    // Reading the box is valid only while the panel exists, so the pointer check before it is
    // fatal.
    EXPECT_TRUE(box->isChecked());
}

// The session ends while the dialog is open: the main window it belongs to is deleted, and the
// dialog with it. The run ends as cancelled, with the caller's panel gone too.
TEST(CFileDialog, ParentDeletedWhileOpenEndsTheRunAsCancelled)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Held by a plain pointer because the script deletes it; a scoped owner would delete it a
    // second time.
    auto* parent = new QWidget;
    CFileDialog dlg(TRUE, CString(), CString(), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                    QStringLiteral("文件 (*.vdp)|*.vdp||"), parent);
    dlg.m_ofn.lpstrInitialDir = dir.path();
    dlg.SetCustomPanel(new QWidget);
    bool open = false;
    const INT_PTR rc = RunScripted(dlg, [&](QFileDialog* q) {
        open = q->isVisible();
        // This also destroys the dialog behind q while the script is still running, so q must not
        // be used after this line. RunScripted asks for the dialog again and finds null.
        delete parent;
    });
    EXPECT_TRUE(open);
    EXPECT_EQ(rc, IDCANCEL);
    EXPECT_EQ(dlg.GetQtDialog(), nullptr);
    // The panel had become part of the dialog and went with it. The getter must report null, not
    // the old address.
    EXPECT_EQ(dlg.GetCustomPanel(), nullptr);
}

// ---- folders -------------------------------------------------------------------------------------

TEST(CFolderDialog, ChosenFolderEndsInSlash)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("相簿")));
    const QString sub = dir.filePath(QStringLiteral("相簿"));

    CFolderDialog dlg(CString(), sub);
    // Nothing is typed: the folder the dialog starts in is itself the choice, and the path comes
    // back with a slash appended.
    const INT_PTR rc = RunScripted(dlg, [&](QFileDialog* q) { Accept(q); });
    ASSERT_EQ(rc, IDOK);
    EXPECT_EQ(dlg.GetFolderPath(), sub + QLatin1Char('/'));

    CFolderDialog cancelled(CString(), sub);
    EXPECT_EQ(RunScripted(cancelled, [&](QFileDialog* q) { q->reject(); }), IDCANCEL);
    // The start folder must not leak into the result: after a cancel the path is empty, although
    // one was passed in.
    EXPECT_EQ(cancelled.GetFolderPath(), QString());
}
