/*
 * Holds the texts of the What's New list and picks the entries that apply to a given version. The
 * catalogue is built on the first call of all() and then shared for as long as the program runs.
 * notes() walks it in order and copies out the entries that isVersion does not find newer than the
 * limit. Nothing sorts the list, so the order in which entries are written is the order callers
 * get.
 */
#include "updates/model/ReleaseNote.h"

#include "updates/model/ReleaseVersion.h"

#include <QCoreApplication>

namespace pellorin {

namespace {

// Looks the English text up in the "ReleaseNote" translation context. The English wording is both
// the key and the fallback: when no translation is found, the text itself comes back. Changing
// even one character of a text therefore detaches it from its existing translation. Qt reads the
// bytes as UTF-8, which lets the texts carry curly quotes, long dashes and the like.
QString noteText(const char* text)
{
    return QCoreApplication::translate("ReleaseNote", text);
}

// Builds the whole list by value, with each text translated as it is reached. Entries that repeat
// a text, such as the clipboard item in 1.7.1 and 1.7.0, share one translation. The two "Real
// paper for stickies" details differ in their last sentence, so each needs its own.
std::vector<ReleaseNote> makeCatalogue()
{
    // Translated once and used by each entry below. An entry from another month needs its own text
    // here, because changing this one would change them all.
    const QString month = noteText("September 2026");
    // Fields are filled by position: version, month, items, and within an item symbol, title,
    // detail. All three item fields are strings, so two in the wrong order would still compile.
    // Symbols and versions are plain literals and not translated, since one is a lookup name and
    // the other is compared as numbers. A new version goes at the top, because neither all() nor
    // notes() sorts.
    return {
        {QStringLiteral("1.7.1"), month, {
            {QStringLiteral("doc.on.clipboard"),
             noteText("A clipboard on the dock"),
             noteText("A new card keeps the last things you copied, stacked on a clipboard. Open it to copy one again, or rest on a line to read the whole of it. Passwords and copies from design tools are left out. Add it from Settings.")},
            {QStringLiteral("note.text"),
             noteText("Real paper for stickies"),
             noteText("Stickies and the clipboard are drawn as lit paper now, with a soft edge and shading, and either can take a paper that follows the dock's look. The Settings window matches the dock too.")},
            {QStringLiteral("arrow.down.circle"),
             noteText("New versions offered at startup"),
             noteText("Pellorin now looks for an update each time it starts, so a new version is offered when you sit down at your computer rather than whenever the daily check happens to run.")},
            {QStringLiteral("clock.arrow.circlepath"),
             noteText("Later means later"),
             noteText("Choosing Later puts the update off until Pellorin next starts, instead of never mentioning that version again. It still installs itself on its own either way.")},
        }},
        {QStringLiteral("1.7.0"), month, {
            {QStringLiteral("doc.on.clipboard"),
             noteText("A clipboard on the dock"),
             noteText("A new card keeps the last things you copied, stacked on a clipboard. Open it to copy one again, or rest on a line to read the whole of it. Passwords and copies from design tools are left out. Add it from Settings.")},
            {QStringLiteral("cursorarrow.rays"),
             noteText("Copied, by the pointer"),
             noteText("When you copy something, a small \u201cCopied\u201d appears beside the pointer for a moment, so you know it landed without looking away.")},
            {QStringLiteral("note.text"),
             noteText("Real paper for stickies"),
             noteText("Stickies and the clipboard are drawn as lit paper now, with a soft edge and shading, and either can take a paper that follows the dock's look.")},
            {QStringLiteral("circle.lefthalf.filled"),
             noteText("Settings follows your theme"),
             noteText("The Settings window now matches the dock, light or dark, and updates are checked for every few hours, with what is new listed when one is ready.")},
        }},
        {QStringLiteral("1.6.1"), month, {
            {QStringLiteral("arrow.down.circle"),
             noteText("You are told when an update is ready"),
             noteText("Updates still install themselves, but now a card says which version is coming, with a button to take it straight away rather than waiting. Turn it down and it installs on its own later, and it will not ask again for that version.")},
            {QStringLiteral("keyboard"),
             noteText("Panels stay out of your typing"),
             noteText("This window and the update card no longer take the keyboard when they arrive, so the next Return or Escape goes where you meant it. Click one and then Return or Escape closes it.")},
            {QStringLiteral("person.crop.circle.badge.clock"),
             noteText("They wait until you are there"),
             noteText("Pellorin starts with your computer, so a panel put up at launch was read by the login screen. Both now hold until somebody has touched the computer.")},
        }},
        {QStringLiteral("1.6.0"), month, {
            {QStringLiteral("eye.slash"),
             noteText("Blur screen"),
             noteText("A new card with one switch on it: flick it and every screen frosts over. What you were doing keeps going behind it, unreadable from the next table. Nothing sleeps and nothing locks \u2014 anything you press brings it straight back. Add it from Settings.")},
            {QStringLiteral("moon"),
             noteText("Or take the screen out altogether"),
             noteText("Set the switch to Screen off and it covers the screen in black and walks the backlight down to nothing, over a second or so, so the computer looks asleep without being asleep.")},
            {QStringLiteral("arrow.left.and.right"),
             noteText("Flyouts in three sizes"),
             noteText("Compact, Regular or Wide in Settings \u203a Appearance \u2014 the type, the rows and the spacing all scale, not just the width.")},
            {QStringLiteral("circle.lefthalf.filled"),
             noteText("A quieter Settings window"),
             noteText("Settings is black now, with a plainer sidebar and smaller type, and pages blur softly as you move between them.")},
        }},
        {QStringLiteral("1.5.0"), month, {
            {QStringLiteral("creditcard"),
             noteText("Expenses"),
             noteText("A new card for what you spend: today's total against a budget you set by day, week or month, and the last seven days as bars. Add it from Settings.")},
            {QStringLiteral("calendar.badge.plus"),
             noteText("Put one in for any day"),
             noteText("Type an amount, say what it was for, pick one of eight categories, and date it with the calendar \u2014 an expense you forgot on Tuesday still goes in on Tuesday.")},
            {QStringLiteral("chart.pie"),
             noteText("Where it went"),
             noteText("The flyout shows today's entries, the week as bars you can click, and the month broken down by category. Everything is typed by hand and kept on this computer.")},
        }},
        {QStringLiteral("1.4.0"), month, {
            {QStringLiteral("leaf"),
             noteText("Easier on your battery"),
             noteText("The dock does far less work while it sits there. A task title that scrolls now costs almost nothing, and the Status card no longer redraws every time the Wi\u2011Fi signal flickers.")},
            {QStringLiteral("sparkles"),
             noteText("What's New"),
             noteText("This window, once after each update. Open it again any time from the tray or Settings \u203a Updates.")},
        }},
        {QStringLiteral("1.3.0"), month, {
            {QStringLiteral("paintpalette"),
             noteText("Six looks for the dock"),
             noteText("Light, Dark, Flat Black, Flat White, Glass and Flat Glass. Choose one in Settings \u203a Theme, or let it follow the system.")},
            {QStringLiteral("cloud.sun"),
             noteText("Weather"),
             noteText("The sky now, today's high and low, and the week ahead \u2014 for any city, or wherever you are.")},
            {QStringLiteral("calendar"),
             noteText("Up Next"),
             noteText("Your next event and how soon it starts, with the rest of today and the start of tomorrow a click away.")},
            {QStringLiteral("globe"),
             noteText("World Clock"),
             noteText("The time in the cities you work with, and how far ahead or behind they are.")},
            {QStringLiteral("cpu"),
             noteText("System"),
             noteText("CPU, memory and disk at a glance, with the last two minutes of the processor in its flyout.")},
        }},
    };
}

} // namespace

// Returns a reference to the one shared list, which stays valid until the program ends, so callers
// may keep pointers to its entries.
const std::vector<ReleaseNote>& ReleaseNote::all()
{
    // The language is fixed here: texts are translated when the list is first built, so a
    // translator installed after that first call does not change them. C++ also guarantees that a
    // local static is built once, even when two threads arrive together.
    static const std::vector<ReleaseNote> catalogue = makeCatalogue();
    return catalogue;
}

// Filters by number and not by text, so the limit need not be in the catalogue itself. With
// "1.6.0" the entries 1.7.1, 1.7.0 and 1.6.1 are dropped and 1.6.0 down to 1.3.0 stay. With "1.7"
// the 1.7.0 entry stays, since the two are equal, while 1.7.1 goes. A limit below 1.3.0 gives an
// empty list, and so does an empty string, which compares as zero.
std::vector<ReleaseNote> ReleaseNote::notes(const QString& upTo)
{
    std::vector<ReleaseNote> kept;
    for (const ReleaseNote& note : all()) {
        // "Not newer" keeps the entry for the limit version itself; asking whether the limit is
        // newer would lose it.
        if (!isVersion(note.version, upTo))
            kept.push_back(note);
    }
    // These are copies, so a caller may change or keep them without touching the shared catalogue.
    return kept;
}

} // namespace pellorin
