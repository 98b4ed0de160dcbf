#pragma once

// A release folder for the update end-to-end tests, and the update server it checks.
//
//     UpdateReleaseFixture release;
//     ASSERT_TRUE(release.make(home.filePath("Pellorin"))) << release.error;
//     release.offer("1.7.2", "172", /*critical*/ false, "<ul><li>Faster</li></ul>");
//     release.pointAtFeed(home.path() + "/config"); // the program's "UpdateFeedURL"
//     program = release.program();                  // ProgramChild starts this copy
//
// The folder holds `versions/171/bin/pellorin` (the update test program, which trusts the test
// signing key and the test certificate authority in fixtures/, never the release key) and the
// link `current` to it. The server answers over HTTPS with that authority's certificate; the
// feed and the archive it offers are signed with the test key. The archive's `bin/pellorin` is
// a shell script that writes the marker file when it is started, so a test sees the new build
// start in place of the old one.

#include "ProgramPaths.h"

#include "support/TestData.h"
#include "support/TestHttpServer.h"
#include "updates/engine/UpdateTestArchive.h"
#include "updates/engine/UpdateTestKeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSslKey>

#include <filesystem>
#include <optional>
#include <system_error>

namespace pellorin::test {

inline const QString kUpdateTestProgram = updateTestProgramPath();

class UpdateReleaseFixture {
public:
    static constexpr const char* runningBuild = "171";

    // Makes the release folder at `folder` and starts the server; false, with `error`, when
    // something is missing.
    bool make(const QString& folder)
    {
        root = folder;
        if (kUpdateTestProgram.isEmpty())
            return fail(QStringLiteral("the update test program's path was not given to the build"));
        const QString fixtures = pellorin::test::testDataDir() + QStringLiteral("/app/fixtures/");
        QFile seed(fixtures + QStringLiteral("update-test-signing.seed"));
        QFile certificate(fixtures + QStringLiteral("update-test-authority.pem"));
        QFile key(fixtures + QStringLiteral("update-test-authority.key"));
        if (!seed.open(QIODevice::ReadOnly) || !certificate.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("the update test fixtures are missing"));
        keys.emplace(QByteArray::fromBase64(seed.readAll().trimmed()));
#ifdef PELLORIN_UPDATE_TEST_PUBLIC_KEY
        if (keys->publicKey.toBase64() != QByteArrayLiteral(PELLORIN_UPDATE_TEST_PUBLIC_KEY))
            return fail(QStringLiteral("the test signing seed does not match the key built into the test program"));
#endif
        server.setIdentity(QSslCertificate(certificate.readAll()), QSslKey(key.readAll(), QSsl::Ec));
        if (!server.start())
            return fail(server.errorString());

        const QString bin = root + QStringLiteral("/versions/") + QLatin1String(runningBuild) + QStringLiteral("/bin");
        if (!QDir().mkpath(bin))
            return fail(QStringLiteral("could not make ") + bin);
        // A hard link where it can be (the same file system), else a copy.
        std::error_code linkError;
        std::filesystem::create_hard_link(kUpdateTestProgram.toStdString(), (bin + QStringLiteral("/pellorin")).toStdString(), linkError);
        if (linkError && !QFile::copy(kUpdateTestProgram, bin + QStringLiteral("/pellorin")))
            return fail(QStringLiteral("could not put the test program into the release folder"));
        std::filesystem::create_symlink(std::filesystem::path("versions") / runningBuild,
            (root + QStringLiteral("/current")).toStdString(), linkError);
        if (linkError)
            return fail(QStringLiteral("could not make the current link"));
        marker = root + QStringLiteral("/started-by-update");
        return true;
    }

    // The running build's own program (not through `current`, so a restart runs it again even
    // after an update was put in place).
    QString program() const
    {
        return root + QStringLiteral("/versions/") + QLatin1String(runningBuild) + QStringLiteral("/bin/pellorin");
    }

    // The build `current` names, empty when it names none.
    QString currentBuild() const
    {
        std::error_code unreadable;
        const auto target = std::filesystem::read_symlink((root + QStringLiteral("/current")).toStdString(), unreadable);
        return unreadable ? QString() : QString::fromStdString(target.filename().string());
    }

    // Serves a signed feed at /feed.json offering `version` as `build`, and its signed archive.
    void offer(const QString& version, const QString& build, bool critical, const QString& notes = {})
    {
        const QByteArray script = "#!/bin/sh\necho \"$0\" > '" + marker.toUtf8() + "'\n";
        const QByteArray archive = updateTestRelease(script);
        QJsonObject feed{{QStringLiteral("version"), version},
                         {QStringLiteral("build"), build},
                         {QStringLiteral("critical"), critical},
                         {QStringLiteral("url"), server.url(QStringLiteral("/release-") + build + QStringLiteral(".tar.gz")).toString()},
                         {QStringLiteral("size"), archive.size()},
                         {QStringLiteral("signature"), QString::fromLatin1(keys->sign(archive))}};
        if (!notes.isEmpty())
            feed.insert(QStringLiteral("notes"), notes);
        const QByteArray feedBytes = QJsonDocument(feed).toJson(QJsonDocument::Compact);
        server.serve("/feed.json", {.body = feedBytes});
        server.serve("/feed.json.sig", {.body = keys->sign(feedBytes), .headers = {{"Content-Type", "text/plain"}}});
        server.serve("/release-" + build.toUtf8() + ".tar.gz",
                     {.body = archive, .headers = {{"Content-Type", "application/gzip"}}});
    }

    // Points the program whose XDG config folder is `configHome` at this server's feed.
    void pointAtFeed(const QString& configHome) const
    {
        QSettings settings(configHome + QStringLiteral("/Pellorin/Pellorin.conf"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("UpdateFeedURL"), server.url(QStringLiteral("/feed.json")).toString());
    }

    // What the started new build wrote, empty until it ran.
    QString markerText() const
    {
        QFile file(marker);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
    }

    QString root;
    QString marker;
    QString error;
    std::optional<UpdateTestKeys> keys;
    TestHttpServer server{TestHttpServer::Scheme::Https};

private:
    bool fail(const QString& why)
    {
        error = why;
        return false;
    }
};

} // namespace pellorin::test
