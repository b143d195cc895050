#pragma once
// The shipped templates, one function per document kind: each makes every sub-kind (layout
// variant) of its kind with its templates through the writer.
#include <QString>

class TemplateWriter;

// Folded cards, upright and across.
void MakeGreetingCards(TemplateWriter& w);
// Wedding invitations, folded as the cards are.
void MakeInvitations(TemplateWriter& w);
// Banners printed in tiles and event flyers.
void MakeBanners(TemplateWriter& w);
void MakeEventFlyers(TemplateWriter& w);
// Photo stickers, photo books and photo retouch pages, built round empty photo frames.
void MakePhotoStickers(TemplateWriter& w);
void MakePhotoBooks(TemplateWriter& w);
void MakePhotoRetouch(TemplateWriter& w);
// 3-D business cards and CD sleeves.
void MakeStandingCards(TemplateWriter& w);
void MakeCdSleeves(TemplateWriter& w);
// Posters, upright and across.
void MakePosters(TemplateWriter& w);
// Month calendars and year calendars, upright and across, of nYear and the year after.
void MakeCalendars(TemplateWriter& w, int nYear);
// Business cards, across and upright.
void MakeBusinessCards(TemplateWriter& w);
// Bookmarks of the four-a-sheet style.
void MakeBookmarks(TemplateWriter& w);
// CD labels of the two-a-sheet style.
void MakeCdLabels(TemplateWriter& w);
// Letter paper.
void MakeLetterPaper(TemplateWriter& w);
// Timetables, upright and across.
void MakeTimetables(TemplateWriter& w);
// Envelopes, standard and large.
void MakeEnvelopes(TemplateWriter& w);
// Sticker sheets: name labels and round stickers.
void MakeStickers(TemplateWriter& w);
// Presentations, word cards and postcards, across and upright.
void MakePresentations(TemplateWriter& w);
void MakeWordCards(TemplateWriter& w);
void MakePostcards(TemplateWriter& w);
// Small cards (a sheet of little message cards) and GIF banners (three frames each).
void MakeSmallCards(TemplateWriter& w);
void MakeGifBanners(TemplateWriter& w);
// Notices: posters upright and across.
void MakeNotices(TemplateWriter& w);
// Photo story books: booklets folded from one sheet.
void MakeStoryBooks(TemplateWriter& w);
// Comic books: six-panel pages and four-panel strips.
void MakeComicBooks(TemplateWriter& w);
// Cartoon figures: big-head figures put together from parts.
void MakeCartoonFigures(TemplateWriter& w);
// E-diaries: the first entry of a diary, its header on a decorated page.
void MakeDiaries(TemplateWriter& w);
// Paper sculptures: the instruction page and the line-art page.
void MakeSculptures(TemplateWriter& w);

// Colours as the documents store them.
constexpr unsigned Rgb(int r, int g, int b) { return unsigned(r) | (unsigned(g) << 8) | (unsigned(b) << 16); }

// A text of the templates.
inline QString S(const char16_t* text) { return QString::fromUtf16(text); }
