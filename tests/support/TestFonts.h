#pragma once

// The fonts of the tests. Every test program, and every program a test starts, sees the fonts
// of one system face alone, whatever the machine has installed: the test main points
// FONTCONFIG_FILE at the build's configuration for that face (support/TestFonts.conf.in), with
// a font cache of the build's own. So a text measures the same on every machine.
//
// A program runs in the face PELLORIN_TEST_FACE names ("dejavu" or "noto"), DejaVu without it.
// A test of whether texts fit calls PELLORIN_IN_EACH_SYSTEM_FACE() first: it then runs once
// in each face, the others each in a child of the program.

#include <QString>

#include <gtest/gtest.h>

namespace pellorin::test {

// A face Linux desktops give as Qt's general system font, with the fixed-pitch face that comes
// with it. DejaVu Sans is a plain Debian desktop's (fonts-dejavu-core), Noto Sans that of the
// desktops that install the Noto fonts (fonts-noto-core and fonts-noto-mono).
struct SystemFace {
    const char* name; // as PELLORIN_TEST_FACE names it
    const char* family;
    const char* fixedFamily;
};

inline constexpr SystemFace kSystemFaces[] = {
    {"dejavu", "DejaVu Sans", "DejaVu Sans Mono"},
    {"noto", "Noto Sans", "Noto Sans Mono"},
};

// The face this program runs in.
const SystemFace& systemFace();

// Points FONTCONFIG_FILE at the configuration of the face PELLORIN_TEST_FACE names. The test
// main calls it before Qt starts. False, with the reason in `error`, for a face that is not
// one of kSystemFaces or a configuration the build has not made.
bool useTestFonts(QString* error);

// Checks that Qt's general and fixed-pitch system fonts are this program's face; then, unless
// PELLORIN_TEST_FACE chose the face, runs the calling test again in each other face, each in a
// child of this program that runs that test alone, and fails the calling test where a child
// does not pass. The calling test goes on in this program's face. Call it through
// PELLORIN_IN_EACH_SYSTEM_FACE().
void inEachSystemFace();

} // namespace pellorin::test

// Runs the calling test in each system face (pellorin::test::inEachSystemFace); ends it when
// this program's fonts are not its face's.
#define PELLORIN_IN_EACH_SYSTEM_FACE() ASSERT_NO_FATAL_FAILURE(::pellorin::test::inEachSystemFace())
