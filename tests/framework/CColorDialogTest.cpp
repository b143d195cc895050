// The colour dialog driven without a user.
#include "framework/commondlg/CColorDialog.h"

#include <QColorDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the dialog modally with a script in the user's place. The zero timer is queued before
// DoModal blocks and fires inside the dialog's own event loop, where the Qt dialog exists and can
// be read, changed and closed. The tests pass lambdas that capture their locals by reference,
// which holds because DoModal returns only after the script has run.
INT_PTR RunScripted(CColorDialog& dlg, std::function<void(QColorDialog*)> script)
{
    QTimer::singleShot(0, [&dlg, script] {
        QColorDialog* q = dlg.GetQtDialog();
        if (!q)
            return;
        script(q);
        // The dialog is fetched again because the script may have closed it. If it is still open
        // it is rejected, or DoModal would wait forever for a user.
        if (dlg.GetQtDialog() && dlg.GetQtDialog()->isVisible())
            dlg.GetQtDialog()->reject();
    });
    return dlg.DoModal();
}

} // namespace

TEST(CColorDialog, InitialAndChosenColours)
{
    struct Case {
        COLORREF init;
        DWORD flags;
        QColor shown;
        QColor picked; // invalid: keep what is shown
        COLORREF result;
    };
    // A COLORREF keeps red in its low byte, so red is 0x0000FF and (10, 20, 30) is 0x1E140A; the
    // literals catch swapped channels that RGB() on both sides would hide.
    const Case cases[] = {
        {RGB(1, 2, 3), CC_RGBINIT, QColor(1, 2, 3), QColor(), RGB(1, 2, 3)},
        {RGB(255, 0, 0), CC_RGBINIT | CC_FULLOPEN, QColor(255, 0, 0), QColor(), 0x0000FF},
        {RGB(255, 0, 0), CC_RGBINIT, QColor(255, 0, 0), QColor(10, 20, 30), 0x1E140A},
        {0, 0, QColor(0, 0, 0), QColor(0, 0, 255), RGB(0, 0, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.init);
        CColorDialog dlg(c.init, c.flags);
        QColor shown;
        const INT_PTR rc = RunScripted(dlg, [&](QColorDialog* q) {
            // Read before setCurrentColor, or the starting colour would be lost.
            shown = q->currentColor();
            if (c.picked.isValid())
                q->setCurrentColor(c.picked);
            q->accept();
        });
        ASSERT_EQ(rc, IDOK);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(dlg.m_cc.rgbResult, c.result);
        EXPECT_EQ(dlg.GetColor(), c.result);
    }
}

TEST(CColorDialog, WithoutRgbInitStartsOnBlack)
{
    CColorDialog dlg(RGB(9, 9, 9));
    // The colour given to the constructor stays in the record; only the flag decides whether the
    // dialog starts on it.
    dlg.m_cc.Flags &= ~CC_RGBINIT;
    QColor shown;
    RunScripted(dlg, [&](QColorDialog* q) {
        shown = q->currentColor();
        q->reject();
    });
    EXPECT_EQ(shown, QColor(0, 0, 0));
}

TEST(CColorDialog, CancelKeepsTheColour)
{
    CColorDialog dlg(RGB(40, 50, 60), CC_RGBINIT);
    const INT_PTR rc = RunScripted(dlg, [&](QColorDialog* q) {
        q->setCurrentColor(QColor(200, 200, 200));
        q->reject();
    });
    EXPECT_EQ(rc, IDCANCEL);
    // The colour picked before the cancel must not leak into the result.
    EXPECT_EQ(dlg.GetColor(), RGB(40, 50, 60));
}

TEST(CColorDialog, CustomColoursAreKeptForTheRun)
{
    {
        CColorDialog first(RGB(1, 1, 1), CC_RGBINIT);
        RunScripted(first, [&](QColorDialog* q) {
            // Qt keeps custom colours in one static table shared by its dialogs, so no dialog
            // object is needed to set one.
            QColorDialog::setCustomColor(3, QColor(12, 34, 56));
            q->accept();
        });
    }
    // The first dialog is destroyed by now, so the colour must have been saved outside it.
    EXPECT_EQ(CColorDialog::GetSavedCustomColors()[3], RGB(12, 34, 56));

    // A later dialog starts with them, and a caller's own array is filled from the dialog.
    COLORREF own[16];
    for (COLORREF& c : own)
        c = RGB(255, 255, 255);
    own[5] = RGB(7, 8, 9);
    CColorDialog second(RGB(1, 1, 1), CC_RGBINIT);
    QColor seenSaved, seenOwn;
    RunScripted(second, [&](QColorDialog* q) {
        seenSaved = QColorDialog::customColor(3);
        seenOwn = QColorDialog::customColor(5);
        q->reject();
    });
    EXPECT_EQ(seenSaved, QColor(12, 34, 56));

    CColorDialog third(RGB(1, 1, 1), CC_RGBINIT);
    // Must be set before DoModal: the array supplies the starting custom colours and receives the
    // final ones.
    third.m_cc.lpCustColors = own;
    RunScripted(third, [&](QColorDialog* q) {
        seenOwn = QColorDialog::customColor(5);
        QColorDialog::setCustomColor(6, QColor(1, 2, 3));
        q->reject(); // kept on cancel too
    });
    EXPECT_EQ(seenOwn, QColor(7, 8, 9));
    EXPECT_EQ(own[6], RGB(1, 2, 3));
}
