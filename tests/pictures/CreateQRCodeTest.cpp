// The QR business-card dialog: the MECARD and vCard texts built from the form (every value
// escaped so that it stays in its field), the picture made from them and read back by a QR
// reader, and the dialog itself: the MECARD layout, the required fields, the preview, and OK
// saving the picture where the user chose.
#include "settings/ProgramFolders.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/wnd/CWnd.h"
#include "pictures/CCreateQRCode.h"
#include "resources/QrCardDialogs.h"
#include "resources/StringResources.h"
#include "support/TestPaths.h"
#include "support/WinTestKit.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace win = velmet::test::win;

namespace {

// The test cases fill this by position, so the order of the fields is part of every brace list; a
// field left out stays an empty string. {u"王", u"小明", u"123"} sets last, first and phone1 and
// nothing else. A field put in the middle would shift the values behind it into the wrong members.
struct Form {
    const char16_t* last = u"";
    const char16_t* first = u"";
    const char16_t* phone1 = u"";
    const char16_t* phone2 = u"";
    const char16_t* email = u"";
    const char16_t* web = u"";
    const char16_t* address = u"";
    const char16_t* company = u"";
    const char16_t* year = u"";
    const char16_t* month = u"";
    const char16_t* day = u"";
};

// Writes the dialog's members directly, without a window, so BuildCardText and MakeQRCode can be
// tested on a dialog that was never shown.
void Fill(CCreateQRCode& dlg, const Form& f)
{
    dlg.m_strLastName = CString(f.last);
    dlg.m_strFirstName = CString(f.first);
    dlg.m_strPhone1 = CString(f.phone1);
    dlg.m_strPhone2 = CString(f.phone2);
    dlg.m_strEmail = CString(f.email);
    dlg.m_strWeb = CString(f.web);
    dlg.m_strAddress = CString(f.address);
    dlg.m_strCompany = CString(f.company);
    dlg.m_strBirthYear = CString(f.year);
    dlg.m_strBirthMonth = CString(f.month);
    dlg.m_strBirthDay = CString(f.day);
}

// What zbarimg reads from the picture.
QByteArray Decode(const QString& png)
{
    QProcess p;
    // With --raw the reader prints the content alone, without the symbol type in front, and binary
    // output leaves the bytes unconverted. That lets the callers compare the result byte for byte
    // with the UTF-8 card text.
    p.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sbinary"), png});
    // A reader that can't be started or that takes over 20 seconds gives an empty array, which
    // then fails the caller's comparison, since a card text is not empty.
    if (!p.waitForFinished(20000))
        return {};
    QByteArray out = p.readAllStandardOutput();
    // Takes off at most one line end added by the reader. No card text ends in one itself: MECARD
    // ends in ";;" and vCard in "END:VCARD".
    if (out.endsWith('\n'))
        out.chop(1);
    return out;
}

// Points the global user folder at a fresh temporary folder for each test, so the working files of
// the dialog land there and can be looked for by name. The folder is deleted with the fixture,
// after TearDown has put the global back.
class CreateQRCodeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StringResources::Install(); }
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_savedUserDir = g_strUserDir;
        // QTemporaryDir::path() has no slash at its end, so one is added.
        g_strUserDir = m_dir.path() + u'/';
    }
    void TearDown() override { g_strUserDir = m_savedUserDir; }

    QTemporaryDir m_dir;
    CString m_savedUserDir;
};

// A dialog whose save dialog answers with a path of the test's choosing.
class ScriptedQRCode : public CCreateQRCode {
public:
    using CCreateQRCode::CCreateQRCode;
    // Stands in for the modal file dialog, which would wait for a user. An empty m_savePath
    // answers as Cancel and leaves path untouched; any other value is handed back with IDOK.
    INT_PTR RunSaveDialog(CString& path) override
    {
        // Counted before the path is looked at, so a cancelled request counts too.
        ++m_nSaveAsked;
        if (m_savePath.isEmpty())
            return IDCANCEL;
        path = m_savePath;
        return IDOK;
    }
    CString m_savePath;
    int m_nSaveAsked = 0;
    using CCreateQRCode::OnOK;
};

void ClickPreview(CCreateQRCode& dlg)
{
    CRect rc;
    dlg.m_btnPreview.GetClientRect(&rc);
    win::click(&dlg.m_btnPreview, QPoint(rc.Width() / 2, rc.Height() / 2));
}

// Runs dlg modally and calls script once it is shown; the dialog's result.
INT_PTR RunWith(CCreateQRCode& dlg, const std::function<void()>& script)
{
    // Lets the script run once although the timer keeps ticking. It is set before the script is
    // called, because the script runs events itself and a tick in there would otherwise start it a
    // second time.
    bool done = false;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (done || !dlg.GetSafeHwnd() || !dlg.IsWindowVisible())
            return;
        done = true;
        script();
    });
    // Has to start before DoModal, which doesn't return until the dialog ends; the modal loop then
    // delivers the ticks. The script must therefore bring about the end of the dialog, by
    // EndDialog or an accepted OK.
    timer.start();
    const INT_PTR result = dlg.DoModal();
    timer.stop();
    // Fails if DoModal came back without the dialog ever having been visible, in which case none
    // of the script's checks ran.
    EXPECT_TRUE(done);
    return result;
}

} // namespace

TEST_F(CreateQRCodeTest, CardTexts)
{
    struct Case {
        const char* name;
        // 1 builds a MECARD text, 2 a vCard.
        int mode;
        Form form;
        const char16_t* expected;
    };
    // MECARD puts a backslash before backslash, semicolon, comma and colon, and turns a line break
    // into one space: "x\y", CR LF, "z" becomes "x\\y z". The vCard leaves the colon alone, as in
    // its URL line, and writes LF as well as CR LF as the two characters "\n". In mecard-full the
    // second phone, company and birthday are filled in but don't appear in the text.
    const Case cases[] = {
        {"mecard-minimal", 1, {u"王", u"小明", u"123"}, u"MECARD:N:王,小明;TEL:123;;"},
        {"mecard-full", 1,
         {u"王", u"小明", u"123", u"456", u"ming@example.com", u"http://example.com/", u"台北市", u"澄岳", u"1980", u"01",
          u"02"},
         u"MECARD:N:王,小明;TEL:123;EMAIL:ming@example.com;URL:http\\://example.com/;ADR:台北市;;"},
        {"mecard-escaped", 1, {u"a;b", u"c,d", u"1:2", u"", u"", u"", u"x\\y\r\nz"},
         u"MECARD:N:a\\;b,c\\,d;TEL:1\\:2;ADR:x\\\\y z;;"},
        {"vcard-minimal", 2, {u"王", u"小明", u"123"},
         u"BEGIN:VCARD\r\nVERSION:3.0\r\nN:王;小明\r\nNAME:王小明\r\nTEL;CELL:123\r\nEND:VCARD"},
        {"vcard-year-only", 2, {u"王", u"小明", u"123", u"", u"", u"", u"", u"", u"1980"},
         u"BEGIN:VCARD\r\nVERSION:3.0\r\nN:王;小明\r\nNAME:王小明\r\nTEL;CELL:123\r\nBDAY:1980\r\nEND:VCARD"},
        {"vcard-full", 2,
         {u"王", u"小明", u"123", u"456", u"m@example.com", u"http://e.com/", u"台北市", u"澄岳", u"1980", u"01", u"02"},
         u"BEGIN:VCARD\r\nVERSION:3.0\r\nN:王;小明\r\nNAME:王小明\r\nTEL;CELL:123\r\nTEL;HOME:456\r\nORG:澄岳;\r\n"
         u"EMAIL;TYPE=internet:m@example.com\r\nURL:http://e.com/\r\nBDAY:19800102\r\n"
         u"ADR;TYPE=dom,home,postal,parcel:;;台北市\r\nEND:VCARD"},
        {"vcard-escaped", 2, {u"a;b", u"c,d", u"1\\2", u"", u"", u"", u"line1\nline2\r\nline3", u"A;B"},
         u"BEGIN:VCARD\r\nVERSION:3.0\r\nN:a\\;b;c\\,d\r\nNAME:a\\;bc\\,d\r\nTEL;CELL:1\\\\2\r\nORG:A\\;B;\r\n"
         u"ADR;TYPE=dom,home,postal,parcel:;;line1\\nline2\\nline3\r\nEND:VCARD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCreateQRCode dlg(c.mode);
        Fill(dlg, c.form);
        EXPECT_EQ(QString(dlg.BuildCardText()), QString::fromUtf16(c.expected));
    }
}

TEST_F(CreateQRCodeTest, MakingWritesThePictureAndDropsTheText)
{
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        CCreateQRCode dlg(mode);
        // The semicolon in the address would end the field early if it weren't escaped, so the
        // reading below also covers an escaped value.
        Fill(dlg, {u"王", u"小明", u"0912-345-678", u"", u"ming@example.com", u"", u"台北市; 信義區"});
        ASSERT_TRUE(dlg.MakeQRCode());
        EXPECT_EQ(QString(dlg.m_strPngPath), m_dir.filePath(QStringLiteral("QRCodeTmp.png")));
        EXPECT_TRUE(QFile::exists(dlg.m_strPngPath));
        // The text file with the person's data does not stay behind.
        EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("QRRawTmp.txt"))));
        EXPECT_NE(dlg.m_pPreview, nullptr);
        // Closes the circle: the text built again from the unchanged members must equal what the
        // reader finds in the picture.
        EXPECT_EQ(Decode(dlg.m_strPngPath), dlg.BuildCardText().toUtf8());
    }
}

TEST_F(CreateQRCodeTest, AFailedMakingKeepsThePreviousPicture)
{
    CCreateQRCode dlg(1);
    Fill(dlg, {u"王", u"小明", u"123"});
    ASSERT_TRUE(dlg.MakeQRCode());
    // Only the address is kept, to show later that the very same picture object is still in place.
    CDrawImage* pBefore = dlg.m_pPreview;
    // Far more than any QR symbol holds.
    dlg.m_strAddress = CString(QString(1000, QChar(u'字')));
    // 字 takes three bytes in UTF-8, so the address alone is 3000 bytes, while the largest QR
    // symbol holds 2953 in byte mode.
    EXPECT_FALSE(dlg.MakeQRCode());
    EXPECT_EQ(dlg.m_pPreview, pBefore);
}

TEST_F(CreateQRCodeTest, MeCardFormHidesTheVCardRows)
{
    ScriptedQRCode dlg(1);
    RunWith(dlg, [&] {
        for (UINT id : {IDC_QR_PHONE2, IDC_QR_PHONE2_LABEL, IDC_QR_BIRTH_YEAR, IDC_QR_BIRTH_MONTH, IDC_QR_BIRTH_DAY,
                        IDC_QR_BIRTH_LABEL, IDC_QR_YEAR_LABEL, IDC_QR_MONTH_LABEL, IDC_QR_DAY_LABEL})
            EXPECT_FALSE(dlg.GetDlgItem(int(id))->IsWindowVisible()) << id;
        for (UINT id : {IDC_QR_COMPANY, IDC_QR_COMPANY_LABEL, IDC_QR_ADDRESS, IDC_QR_NOTE})
            EXPECT_TRUE(dlg.GetDlgItem(int(id))->IsWindowVisible()) << id;
        // A hidden window keeps its rectangle, so the invisible birthday label can still serve as
        // the mark for where the address row should now be.
        CRect address, birth;
        dlg.GetDlgItem(int(IDC_QR_ADDRESS_LABEL))->GetWindowRect(&address);
        dlg.GetDlgItem(int(IDC_QR_BIRTH_LABEL))->GetWindowRect(&birth);
        EXPECT_EQ(address.top, birth.top);   // the address row took the birthday row's place
        EXPECT_EQ(QString(win::text(&dlg, int(IDC_QR_PHONE1_LABEL))), QStringLiteral("*電話："));
        win::settle();
        win::grabPng(&dlg, QStringLiteral("pictures"), QStringLiteral("qrcode-dialog-mecard"));
        dlg.EndDialog(IDCANCEL);
    });
}

TEST_F(CreateQRCodeTest, VCardFormPreviewsAndSavesWhereTheUserChose)
{
    ScriptedQRCode dlg(2);
    const QString target = m_dir.filePath(QStringLiteral("名片.png"));
    // Records the message boxes instead of letting one block the script; Calls() grows by one for
    // each.
    AfxMessageBoxHook hook(IDOK);
    const INT_PTR result = RunWith(dlg, [&] {
        EXPECT_EQ(QString(win::text(&dlg, int(IDC_QR_PHONE1_LABEL))), QStringLiteral("*手機："));
        for (CWnd* pButton : {static_cast<CWnd*>(&dlg.m_btnOK), static_cast<CWnd*>(&dlg.m_btnCancel)}) {
            CRect rc;
            pButton->GetClientRect(&rc);
            EXPECT_EQ(rc.Size(), CSize(60, 22));
        }
        EXPECT_EQ(dlg.m_comboYear.GetCount(), 202);   // an empty item, 1900 to 2100
        // Here too the first item is empty: 1 + 12 months, and 1 + 31 days below.
        EXPECT_EQ(dlg.m_comboMonth.GetCount(), 13);
        EXPECT_EQ(dlg.m_comboDay.GetCount(), 32);
        win::grabPng(&dlg, QStringLiteral("pictures"), QStringLiteral("qrcode-dialog-empty"));

        // Preview without the required fields: the user is asked for them.
        ClickPreview(dlg);
        ASSERT_EQ(hook.Calls().size(), 1u);
        EXPECT_EQ(QString(hook.Calls()[0].text), QStringLiteral("請輸入用戶資訊"));
        EXPECT_EQ(dlg.m_pPreview, nullptr);

        dlg.GetDlgItem(int(IDC_QR_LAST_NAME))->SetWindowText(CString(u"王"));
        dlg.GetDlgItem(int(IDC_QR_FIRST_NAME))->SetWindowText(CString(u"小明"));
        dlg.GetDlgItem(int(IDC_QR_PHONE1))->SetWindowText(CString(u"0912345678"));
        dlg.GetDlgItem(int(IDC_QR_ADDRESS))->SetWindowText(CString(u"台北市信義區"));
        // Item 0 is empty and item 1 is 1900, so item 81 is 1900 + 80.
        dlg.m_comboYear.SetCurSel(81);   // 1980
        ClickPreview(dlg);
        // Still the one call from the first click: this preview raised no message.
        EXPECT_EQ(hook.Calls().size(), 1u);
        ASSERT_NE(dlg.m_pPreview, nullptr);
        EXPECT_EQ(QString(dlg.m_strBirthYear), QStringLiteral("1980"));
        win::settle();
        const QString shot = win::grabPng(&dlg, QStringLiteral("pictures"), QStringLiteral("qrcode-dialog-preview"));
        // The preview area shows the symbol: dark modules inside the white area.
        const QImage image(shot);
        // The screenshot may have more pixels than the widget has logical units, while
        // m_rectPreview is in logical units. At a factor of 2, left = 10 becomes pixel 20.
        const qreal scale = image.width() / qreal(dlg.GetWidget()->width());
        // CRect excludes its right and bottom edge, but a QRect made from two points includes the
        // second one, hence the -1.
        const QRect area(QPoint(int(dlg.m_rectPreview.left * scale), int(dlg.m_rectPreview.top * scale)),
                         QPoint(int(dlg.m_rectPreview.right * scale) - 1, int(dlg.m_rectPreview.bottom * scale) - 1));
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                dark += qGray(image.pixel(x, y)) < 64 ? 1 : 0;
        // An empty white area would give next to none; a symbol with its margin is expected to
        // darken more than a fifth.
        EXPECT_GT(dark, area.width() * area.height() / 5);

        // Cancelling the save dialog keeps the dialog open.
        dlg.OnOK();
        EXPECT_EQ(dlg.m_nSaveAsked, 1);
        EXPECT_TRUE(dlg.IsWindowVisible());
        // With a path set, the second OnOK gets IDOK from RunSaveDialog, saves and ends the
        // dialog, so this script needs no EndDialog.
        dlg.m_savePath = CString(target);
        dlg.OnOK();
    });
    EXPECT_EQ(result, IDOK);
    // After saving, the member names the user's file and no longer the temporary one.
    EXPECT_EQ(QString(dlg.m_strPngPath), target);
    EXPECT_EQ(Decode(target), dlg.BuildVCardText().toUtf8());
    // The temporary picture went with the dialog.
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("QRCodeTmp.png"))));
}

TEST_F(CreateQRCodeTest, AFailedCopySaysSoAndKeepsTheDialog)
{
    ScriptedQRCode dlg(1);
    AfxMessageBoxHook hook(IDOK);
    RunWith(dlg, [&] {
        // The last name stays empty. The single message checked below is the write error, so a
        // first name and a phone number are enough to get past the required fields.
        dlg.GetDlgItem(int(IDC_QR_FIRST_NAME))->SetWindowText(CString(u"小明"));
        dlg.GetDlgItem(int(IDC_QR_PHONE1))->SetWindowText(CString(u"123"));
        // None of these folders exist in the temporary folder, so the picture can be made but not
        // copied to its target.
        dlg.m_savePath = CString(m_dir.filePath(QStringLiteral("no/such/folder/card.png")));
        dlg.OnOK();
        ASSERT_EQ(hook.Calls().size(), 1u);
        EXPECT_EQ(QString(hook.Calls()[0].text), QStringLiteral("寫檔錯誤！"));
        EXPECT_TRUE(dlg.IsWindowVisible());
        dlg.EndDialog(IDCANCEL);
    });
}
