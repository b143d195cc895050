/*
 * Sits between the file dialog's list and its file-system model and rewrites two columns of
 * display text. Install puts the proxy in place and widens the detail columns; data then answers
 * the view's requests, using DateText for times, the same function that Install measures with.
 */
#include "framework/commondlg/FileListTexts.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QTreeView>

#include <utility>

namespace {
// Room either side of a column's text.
constexpr int kColumnPadding = 8;
} // namespace

QVariant FileListTexts::data(const QModelIndex& index, int role) const
{
    // Other roles, such as icons and alignment, go straight to the base class.
    if (role == Qt::DisplayRole && index.isValid() &&
        (index.column() == kTypeColumn || index.column() == kDateColumn)) {
        if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel())) {
            const QModelIndex source = mapToSource(index);
            // Plain files fail this test and keep the model's own kind text.
            if (index.column() == kTypeColumn && files->isDir(source))
                return QStringLiteral("資料夾");
            if (index.column() == kDateColumn) {
                const QDateTime time = files->lastModified(source);
                return time.isValid() ? DateText(time) : QString();
            }
        }
    }
    return QIdentityProxyModel::data(index, role);
}

QString FileListTexts::DateText(const QDateTime& time)
{
    const QLocale chinese(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan);
    // The "ap" marker switches hh to the 12-hour clock, so 20:47 is written with 08:47.
    return chinese.toString(time, QStringLiteral("yyyy/M/d ap hh:mm"));
}

void FileListTexts::Install(QFileDialog& dialog)
{
    dialog.setProxyModel(new FileListTexts(&dialog));
    // The detail list's size and date columns wide enough for a whole size and a whole date.
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!details)
        return;
    // Two-digit month, day and hour make the sample date as long as a date gets.
    const std::pair<int, QString> widest[] = {
        {kSizeColumn, QLocale().formattedDataSize(999900)},
        {kDateColumn, DateText(QDateTime(QDate(2000, 12, 30), QTime(12, 59)))},
    };
    for (const auto& [column, text] : widest) {
        const int width = details->fontMetrics().horizontalAdvance(text) + 2 * kColumnPadding;
        // Columns are only widened; one that is already wide enough keeps its size.
        if (details->header()->sectionSize(column) < width)
            details->header()->resizeSection(column, width);
    }
}
