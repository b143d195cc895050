// Qt's own dialogs speak Traditional Chinese once the program has loaded Qt's zh_TW texts: the
// file dialog's list headers and view buttons, the print dialog's title, labels and buttons.
// Each dialog is grabbed to build/test-output/screens/ to be looked at.
#include "framework/commondlg/CFileDialog.h"
#include "framework/print/PrintSetup.h"
#include "framework/print/PrinterModel.h"
#include "framework/strings/QtTranslations.h"

#include "support/TestPaths.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Qt's English texts are what every other test sees: the translation is in only while a test
// of this file runs.
class QtTranslationsTest : public ::testing::Test {
protected:
    void SetUp() override { m_installed = QtTranslations::Install(); }
    void TearDown() override { QtTranslations::Remove(); }
    bool m_installed = false;
};

// Acts on the next modal dialog as soon as it shows, then rejects it when it is still open.
class NextModal {
public:
    explicit NextModal(std::function<void(QDialog*)> act) : m_act(std::move(act))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dlg || !dlg->isVisible())
                return;
            m_timer.stop();
            m_ran = true;
            m_act(dlg);
            if (dlg->isVisible())
                dlg->reject();
        });
        m_timer.start(10);
    }
    bool Ran() const { return m_ran; }

private:
    QTimer m_timer;
    std::function<void(QDialog*)> m_act;
    bool m_ran = false;
};

// Every text a user reads on the dialog: labels, buttons, list headers and window title.
QStringList ShownTexts(QDialog* dlg)
{
    QStringList texts{dlg->windowTitle()};
    for (const QLabel* label : dlg->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty())
            texts << label->text();
    for (const QAbstractButton* button : dlg->findChildren<QAbstractButton*>())
        if (button->isVisible()) {
            if (!button->text().isEmpty())
                texts << button->text();
            if (!button->toolTip().isEmpty())
                texts << button->toolTip();
        }
    for (const QTreeView* tree : dlg->findChildren<QTreeView*>())
        if (tree->isVisible() && tree->model())
            for (int i = 0; i < tree->model()->columnCount(); ++i)
                if (!tree->isColumnHidden(i))
                    texts << tree->model()->headerData(i, Qt::Horizontal).toString();
    return texts;
}

QString GrabTo(QDialog* dlg, const QString& name)
{
    dlg->repaint();
    const QString path = velmet::test::outputDir(QStringLiteral("screens")) + u'/' + name + QStringLiteral(".png");
    dlg->grab().save(path);
    return path;
}

} // namespace

TEST_F(QtTranslationsTest, TheTranslationComesFromQtsOwnFolder)
{
    ASSERT_TRUE(QFileInfo::exists(QtTranslations::BaseModuleFile())) << QtTranslations::BaseModuleFile().toStdString();
    EXPECT_TRUE(m_installed);
    // A second call keeps the one translation.
    EXPECT_TRUE(QtTranslations::Install());
    // Qt's standard buttons, its file list and its colour and folder choosers speak Chinese.
    struct Case {
        const char* context;
        const char* english;
    };
    const Case cases[] = {{"QPlatformTheme", "Cancel"},       {"QFileSystemModel", "Name"},
                          {"QFileSystemModel", "Size"},       {"QPrintDialog", "Print"},
                          {"QColorDialog", "&Basic colors"}, {"QColorDialog", "&Add to Custom Colors"},
                          {"QFileDialog", "Create New Folder"}};
    for (const Case& c : cases) {
        const QString shown = QCoreApplication::translate(c.context, c.english);
        EXPECT_NE(shown, QString::fromLatin1(c.english)) << c.context << " " << c.english;
        EXPECT_TRUE(shown.contains(QRegularExpression(QStringLiteral("\\p{Han}")))) << shown.toStdString();
    }
    QtTranslations::Remove();
    EXPECT_EQ(QCoreApplication::translate("QFileSystemModel", "Name"), QStringLiteral("Name"));
}

TEST_F(QtTranslationsTest, TheFileDialogSpeaksChinese)
{
    ASSERT_TRUE(m_installed);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char16_t* name : {u"春節海報.KVSX", u"名片.KVCX", u"賀卡.KVGX"}) {
        QFile f(dir.filePath(QString::fromUtf16(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    CFileDialog dlg(TRUE, CString(), CString(), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                    CString(u"彩箋坊文件 (*.KVSX;*.KVCX;*.KVGX)|*.KVSX;*.KVCX;*.KVGX|所有檔案 (*.*)|*.*||"));
    dlg.m_ofn.lpstrInitialDir = CString(dir.path());
    QStringList texts;
    NextModal modal([&](QDialog* d) {
        auto* q = qobject_cast<QFileDialog*>(d);
        ASSERT_NE(q, nullptr);
        q->setViewMode(QFileDialog::Detail);
        q->resize(640, 400);
        QApplication::processEvents();
        // Let the file list fill in before the grab.
        for (int i = 0; i < 50; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        texts = ShownTexts(d);
        GrabTo(d, QStringLiteral("file-dialog"));
    });
    dlg.DoModal();
    ASSERT_TRUE(modal.Ran());
    for (const char* english : {"Name", "Size", "Type", "Date Modified", "Detail View", "List View", "Back",
                                "Create New Folder"}) {
        EXPECT_FALSE(texts.contains(QString::fromLatin1(english))) << english;
    }
    for (const char* context_english : {"Name", "Size"}) {
        EXPECT_TRUE(texts.contains(QCoreApplication::translate("QFileSystemModel", context_english)))
            << context_english << " in " << texts.join(u'|').toStdString();
    }
}

TEST_F(QtTranslationsTest, ThePrintDialogSpeaksChinese)
{
    ASSERT_TRUE(m_installed);
    PrinterModel printer = PrinterModel::ModelA4();
    printer.SetOutputFile(QDir::tempPath() + QStringLiteral("/海報.pdf"));
    PrintSetup::Options options;
    options.bPageRange = true;
    options.nMinPage = 1;
    options.nMaxPage = 3;
    QStringList texts;
    NextModal modal([&](QDialog* d) {
        // The options part open, so its page range and copies show too.
        const QString more = QCoreApplication::translate("QPrintDialog", "&Options >>");
        for (QAbstractButton* button : d->findChildren<QAbstractButton*>())
            if (button->text() == more)
                button->click();
        QApplication::processEvents();
        texts = ShownTexts(d);
        GrabTo(d, QStringLiteral("print-dialog"));
        d->reject();
    });
    PrintSetup::DoPrintDialog(nullptr, printer, options);
    ASSERT_TRUE(modal.Ran());
    EXPECT_EQ(texts.value(0), QCoreApplication::translate("QPrintDialog", "Print"));
    for (const char* english : {"Print", "Cancel", "&Options >>", "&Options <<", "P&roperties", "Printer", "Pages from",
                                "Copies:", "Collate", "Page Set&up"})
        EXPECT_FALSE(texts.contains(QString::fromLatin1(english))) << english << " in " << texts.join(u'|').toStdString();
}
