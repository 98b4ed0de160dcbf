// Runs the built program on an existing state file once under the C locale and once under a
// locale that writes a decimal comma (de_DE.UTF-8): the dock takes the same size in both, and
// after a change the program saves and "--quit", every number of the file reads as it was,
// text for text.

#include "ProgramChild.h"

#include "store/coding/Json.h"
#include "store/model/AppState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <string_view>

using namespace pellorin;
using namespace pellorin::test;

namespace {

constexpr auto kLocaleChildVariable = "PELLORIN_LOCALE_END_TO_END_CHILD";

TEST(LocaleEndToEndTest, ADecimalCommaLocaleKeepsTheDockAndEveryNumber)
{
    runProgramChild(kLocaleChildVariable, "LocaleEndToEndChild", {QStringLiteral("xdotool"), QStringLiteral("dbus-daemon")});
}

// Every number of a JSON text by its path ("appearance.dockScale", "tasks.0.durationSeconds"),
// as written: the texts, so that "0.375" read as 0 and written "0.0" shows, and so does a
// "1250.5" written back as "1250,5" or "1250".
class NumbersByPath {
public:
    static std::map<std::string, std::string> of(const QString& json)
    {
        NumbersByPath reader(json.toStdString());
        reader.value({});
        return reader.numbers_;
    }

private:
    explicit NumbersByPath(std::string text) : text_(std::move(text)) {}

    void skipSpace()
    {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_])))
            ++at_;
    }

    std::string string()
    {
        std::string read;
        ++at_; // the opening quote
        while (at_ < text_.size() && text_[at_] != '"') {
            if (text_[at_] == '\\')
                read += text_[at_++];
            read += text_[at_++];
        }
        ++at_;
        return read;
    }

    void value(const std::string& path)
    {
        skipSpace();
        if (at_ >= text_.size())
            return;
        const char first = text_[at_];
        if (first == '{' || first == '[') {
            const char close = first == '{' ? '}' : ']';
            ++at_;
            for (int index = 0;; ++index) {
                skipSpace();
                if (at_ >= text_.size() || text_[at_] == close) {
                    ++at_;
                    return;
                }
                std::string key = std::to_string(index);
                if (first == '{') {
                    key = string();
                    skipSpace();
                    ++at_; // ':'
                }
                value(path.empty() ? key : path + "." + key);
                skipSpace();
                if (at_ < text_.size() && text_[at_] == ',')
                    ++at_;
            }
        }
        if (first == '"') {
            string();
            return;
        }
        const std::size_t start = at_;
        while (at_ < text_.size() && std::string_view(",}] \n\r\t").find(text_[at_]) == std::string_view::npos)
            ++at_;
        const std::string token = text_.substr(start, at_ - start);
        if (token != "true" && token != "false" && token != "null")
            numbers_[path] = token;
    }

    std::string text_;
    std::size_t at_ = 0;
    std::map<std::string, std::string> numbers_;
};

class LocaleEndToEndChild : public ProgramChild {
public:
    void TestBody() override;

protected:
    struct Run {
        QRectF dock;
        QString saved;
    };

    // Starts the program on `stored` under the locale `name` (the only locale variable set),
    // waits for the dock at rest and the saved change, then ends it with "--quit".
    void runUnder(const QString& name, const QString& stored, Run& run)
    {
        QFile::remove(home.path() + QStringLiteral("/state/Pellorin/debug.log"));
        QFile file(statePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(stored.toUtf8());
        file.close();
        for (const QString& variable : environment.keys()) {
            if (variable.startsWith(QLatin1String("LC_")) || variable == QLatin1String("LANGUAGE"))
                environment.remove(variable);
        }
        environment.insert(QStringLiteral("LANG"), name);

        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_NO_FATAL_FAILURE(waitForDockAtRest());
        run.dock = loggedRect(QStringLiteral("dock placed frame=")).value_or(QRectF());
        // The countdown ran out while the program was not running: its first tick completes the
        // task and saves.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return stateText().contains(QLatin1String("\"done\"")); }, kProgramTimeoutMs))
            << name.toStdString() << ": " << output();

        QProcess quit;
        launch(quit, {QStringLiteral("--quit")});
        ASSERT_TRUE(quit.waitForFinished(kProgramTimeoutMs)) << quit.readAll().toStdString() << output();
        EXPECT_EQ(quit.exitCode(), 0);
        ASSERT_TRUE(pellorin.waitForFinished(kProgramTimeoutMs)) << output();
        EXPECT_EQ(pellorin.exitCode(), 0) << output();
        run.saved = stateText();
    }
};

const bool localeChildRegistered =
    registerChildTest<LocaleEndToEndChild>(kLocaleChildVariable, "LocaleEndToEndChild", __FILE__, __LINE__);

void LocaleEndToEndChild::TestBody()
{
    // A state with a fraction in every kind of number the file keeps, written as the program
    // writes it; the focus countdown ended a minute ago.
    const QString ended = QString::fromStdString(Date::now().addingSeconds(-60).isoText());
    const QString later = QString::fromStdString(Date::now().addingSeconds(3600).isoText());
    const std::string written = QStringLiteral(R"({
  "tasks": [{"id": "3F2504E0-4F89-41D3-9A0C-0305E82C3301", "title": "Write the report", "durationSeconds": 1500,
             "status": "doing", "detail": ""}],
  "focusTaskID": "3F2504E0-4F89-41D3-9A0C-0305E82C3301",
  "focusTimer": {"duration": 1500.5, "phase": {"running": {"endDate": "%1"}}},
  "hydration": {"intervalMinutes": 45},
  "hydrationTimer": {"interval": 2700.5, "dueDate": "%2"},
  "appearance": {"dockScale": 0.625, "dockOffset": -12.25},
  "weather": {"place": {"name": "Paris", "latitude": 48.8566, "longitude": 2.3522}, "unit": "celsius"},
  "weatherReport": {
    "place": {"name": "Paris", "latitude": 48.8566, "longitude": 2.3522},
    "fetched": "%1", "utcOffset": 3600,
    "now": {"celsius": 9.5, "feelsLikeCelsius": -0.25, "code": 3, "isDay": true, "wind": 14.5},
    "hours": [{"time": "%1", "celsius": 6.75, "code": 61, "isDay": true}],
    "days": [{"date": "%1", "lowCelsius": -1.5, "highCelsius": 11.5, "code": 61}]
  },
  "assets": [{"id": "A1B2C3D4-E5F6-4A7B-8C9D-0E1F2A3B4C01", "name": "Savings", "amount": 1250.5,
              "updatedAt": "%1"}],
  "expenseLog": [{"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E01", "amount": 12.3, "category": "food", "date": "%1"}],
  "expenses": {"dailyBudget": 96.5, "budgetPeriod": "daily"},
  "seenReleaseNotesVersion": "9999"
})")
                                    .arg(ended, later)
                                    .toStdString();
    const QString original = QString::fromStdString(dumpJson(AppState::decode(written, Date::now()).toJson()));
    const std::map<std::string, std::string> before = NumbersByPath::of(original);
    ASSERT_EQ(before.at("appearance.dockScale"), "0.625") << original.toStdString();
    ASSERT_EQ(before.at("assets.0.amount"), "1250.5") << original.toStdString();

    // No forecast comes: the weather service asks a port where nothing listens.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(statePath()).absolutePath()));
    {
        QSettings settings(home.path() + QStringLiteral("/config/Pellorin/Pellorin.conf"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("weather/forecastService"), QStringLiteral("http://127.0.0.1:9/"));
        settings.setValue(QStringLiteral("weather/searchService"), QStringLiteral("http://127.0.0.1:9/"));
    }

    Run plain;
    ASSERT_NO_FATAL_FAILURE(runUnder(QStringLiteral("C"), original, plain));
    Run comma;
    ASSERT_NO_FATAL_FAILURE(runUnder(QStringLiteral("de_DE.UTF-8"), original, comma));

    // The dock of 0.625 under C, not the empty 80 by 150 window of a scale read as 0.
    EXPECT_GT(plain.dock.width(), 80);
    EXPECT_GT(plain.dock.height(), 150);
    EXPECT_EQ(comma.dock.size(), plain.dock.size());

    const std::map<std::string, std::string> afterPlain = NumbersByPath::of(plain.saved);
    const std::map<std::string, std::string> afterComma = NumbersByPath::of(comma.saved);
    for (const auto& [path, text] : before) {
        // The countdown that ended resets the focus timer: its numbers are the C run's.
        if (path.starts_with("focusTimer."))
            continue;
        const auto found = afterComma.find(path);
        ASSERT_NE(found, afterComma.end()) << path << " is gone: " << comma.saved.toStdString();
        EXPECT_EQ(found->second, text) << path;
    }
    // The numbers the change wrote read the same too.
    EXPECT_EQ(afterComma, afterPlain) << comma.saved.toStdString();
}

} // namespace
