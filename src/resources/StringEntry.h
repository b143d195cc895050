#pragma once
// One row of a string table: a resource id and its text.
#include "framework/core/WinTypes.h"

#include <cstddef>
#include <span>

struct StringEntry {
    UINT id;
    const char16_t* text;
};

// A table of rows sorted by id.
struct StringTableSpan {
    const StringEntry* rows;
    std::size_t count;
};

// The tables of the program, one per area, each in its own source file. An id lives in one
// table only; StringResources looks through them in turn.
StringTableSpan ProgramStrings();   // title, document string, idle text
StringTableSpan DocumentStrings();  // document, pages and drawing objects
StringTableSpan AppStrings();       // start-up, configuration, file commands
StringTableSpan ViewStrings();      // editing view and its undo history
StringTableSpan PicturesStrings();  // pictures and effects
StringTableSpan MainFrameStrings(); // main window, its bars and menus
StringTableSpan FileStrings();      // file commands and opening
StringTableSpan ControlsStrings();  // skins and skinned controls
StringTableSpan ClientFrameStrings(); // client frame and page tabs
StringTableSpan ObjectPropsStrings(); // object and picture commands, the menu bar's prompts
// HTML export, mail and EPUB export
StringTableSpan PublishingStrings();
// Print options and the print commands.
StringTableSpan PrintStrings();
// the all-kinds chooser
StringTableSpan SearchStrings();    // the all-kinds chooser's tooltips
// the clip-art picker
StringTableSpan ClipArtPickerStrings(); // its buttons, tooltips and the missing-library message
// the e-diary commands and dialogs
StringTableSpan DiaryStrings();
// the template browser
StringTableSpan BrowserStrings();   // the template browser's tooltips and question

// Every table above, in lookup order.
std::span<const StringTableSpan> AllStringTables();
