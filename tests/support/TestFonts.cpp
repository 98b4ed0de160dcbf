/*
 * Gives a test program one system font face and repeats a test under the other faces in child
 * processes. `useTestFonts` takes the face from an environment variable, or the first known one,
 * and points fontconfig at its configuration; this has to happen before fontconfig initialises.
 * `inEachSystemFace`, called from a test's body, checks that the face is really in use, then runs
 * the same executable once for each other face, filtered to the current test.
 */
#include "support/TestFonts.h"

#include "support/ChildProcess.h"
#include "support/TestData.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdlib>
#include <iostream>

namespace pellorin::test {

namespace {

constexpr char kFaceVariable[] = "PELLORIN_TEST_FACE";

// A child runs one test, in the sanitizer build on a busy machine: a generous cap that only
// catches a hang.
constexpr int kChildCapMs = 10 * 60 * 1000;

const SystemFace* faceNamed(const QString& name)
{
    for (const SystemFace& face : kSystemFaces) {
        if (name == QLatin1String(face.name))
            return &face;
    }
    return nullptr;
}

// Points at a face from the start, so `systemFace` can be called before `useTestFonts`.
const SystemFace* g_face = &kSystemFaces[0];

// A failed ASSERT returns from this function only, so the caller's loop still goes on to the next
// face.
void runInFace(const SystemFace& face, const QString& test)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kFaceVariable), QString::fromLatin1(face.name));
    QProcess child;
    endWithParent(child);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
    ASSERT_TRUE(child.waitForStarted()) << "the child did not start: " << child.errorString().toStdString();
    const bool finished = child.waitForFinished(kChildCapMs);
    const QByteArray output = child.readAll();
    const std::string where = std::string("in ") + face.family;
    if (!finished)
        stopProcess(child);
    // Exit code 0 is not enough: GoogleTest also returns it when the filter matches nothing or the
    // test is skipped. The space after the 1 keeps "10 tests" from matching.
    const bool passed = finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
        && output.contains("[  PASSED  ] 1 test") && !output.contains("[  SKIPPED ]");
    // Printed before the checks, since the first ASSERT would return and lose the output.
    if (!passed)
        std::cout << "--- " << test.toStdString() << ' ' << where << ":\n" << output.toStdString() << std::flush;
    ASSERT_TRUE(finished) << where << ": the child did not finish within " << kChildCapMs << " ms";
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << where << ": the child crashed (its output is above)";
    EXPECT_EQ(child.exitCode(), 0) << where << ": the test failed (its output is above)";
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << where << ": the child passed no test";
    EXPECT_FALSE(output.contains("[  SKIPPED ]")) << where << ": the child skipped the test";
}

} // namespace

const SystemFace& systemFace()
{
    return *g_face;
}

bool useTestFonts(QString* error)
{
    const QString named = qEnvironmentVariable(kFaceVariable);
    const SystemFace* face = named.isEmpty() ? &kSystemFaces[0] : faceNamed(named);
    if (face == nullptr) {
        *error = QStringLiteral("%1=%2 names no face the tests know").arg(QLatin1String(kFaceVariable), named);
        return false;
    }
    const QString configuration =
        testFontsDir() + QLatin1Char('/') + QLatin1String(face->name) + QStringLiteral(".conf");
    if (!QFile::exists(configuration)) {
        *error = QStringLiteral("the fonts' configuration %1 is missing (the build makes it)").arg(configuration);
        return false;
    }
    // Set only after both checks, so a failed call leaves the face and the environment as they
    // were.
    g_face = face;
    // The 1 replaces a value that a child inherits from its parent, which names the parent's face.
    setenv("FONTCONFIG_FILE", QFile::encodeName(configuration).constData(), 1);
    return true;
}

void inEachSystemFace()
{
    const SystemFace& face = systemFace();
    // QFontInfo tells the font actually matched, not the one requested, so a face that is not
    // installed shows up here as another family.
    ASSERT_EQ(QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family(),
              QString::fromLatin1(face.family))
        << "the system font is not this program's face (scripts/setup installs the faces)";
    ASSERT_EQ(QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family(),
              QString::fromLatin1(face.fixedFamily))
        << "the fixed-pitch system font is not this program's face (scripts/setup installs the faces)";
    // A child has the variable set and stops here; otherwise each child would start children of
    // its own without end.
    if (qEnvironmentVariableIsSet(kFaceVariable))
        return;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    ASSERT_NE(test, nullptr);
    const QString name =
        QString::fromUtf8(test->test_suite_name()) + QLatin1Char('.') + QString::fromUtf8(test->name());
    for (const SystemFace& other : kSystemFaces) {
        // This process already covers its own face: with three faces, two children run, one after
        // the other.
        if (&other != &face)
            runInFace(other, name);
    }
}

} // namespace pellorin::test
