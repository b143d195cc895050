#pragma once
// What the file dialogs' list shows, in the interface's words: a folder's kind reads "資料夾"
// (Qt leaves it in English) and the modified time follows the Traditional-Chinese way of
// writing a date ("2026/12/16 下午 08:47"; Qt's own short form for the locale prints a stray
// letter). Everything else passes through from the dialog's file-system model unchanged.
#include <QIdentityProxyModel>

class QFileDialog;

class FileListTexts : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // The columns of the dialog's file-system model.
    static constexpr int kSizeColumn = 1;
    static constexpr int kTypeColumn = 2;
    static constexpr int kDateColumn = 3;

    QVariant data(const QModelIndex& index, int role) const override;

    // Gives the dialog's list these texts (the dialog owns the proxy) and its detail view
    // columns wide enough for them.
    static void Install(QFileDialog& dialog);
    // A modified time as the list writes it.
    static QString DateText(const QDateTime& time);
};
