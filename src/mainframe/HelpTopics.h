#pragma once
// The help contexts of the program, one a help page: every command of the menus (the menu bar,
// the view's object menu and the zoom menu) and every dialog of the program's resources, with
// the words the program itself shows for them (menu path, status-line prompt, dialog caption and
// the texts of its controls). The help pages are written from this list (tools/help-topics and
// scripts/make-help); the program opens them by the page names of CHelpWindow.
#include "framework/core/WinTypes.h"

#include <QString>
#include <QStringList>

#include <vector>

struct HelpTopic {
    enum Kind { command, dialog };
    Kind kind = command;
    UINT nID = 0;
    QString page;        // cmdN.html, dlgN.html
    QString title;       // the command's menu text, the dialog's caption
    QStringList where;   // the menu path leading to the command
    QString prompt;      // the status-line prompt of a command
    QStringList items;   // the texts of a dialog's controls
};

class HelpTopics {
public:
    // Registers the resources (again) and lists every command and dialog, commands first, each
    // once, in the order of the menus and of the dialog ids.
    static std::vector<HelpTopic> All();
    // A menu or control text as a title: without its access key, accelerator and dots.
    static QString PlainText(const QString& text);
};
