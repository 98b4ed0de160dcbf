/*
 * Turns the feed's bytes into an UpdateItem, or into one error that names the first thing wrong.
 * The signature is checked over the raw bytes before the JSON parser sees them. The fields are
 * then read one after another, and an item is returned only when all of them have passed.
 */
#include "updates/engine/UpdateFeed.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

namespace pellorin {

namespace {

QString feedText(const char* text)
{
    return QCoreApplication::translate("UpdateFeed", text);
}

UpdateError malformed(const char* field)
{
    return UpdateError::failed(
        feedText("The update feed is not readable: \"%1\" is missing or wrong.").arg(QLatin1String(field)));
}

// Text of nothing but spaces counts as missing, and spaces around a value are dropped: " 1.2 "
// gives "1.2".
std::optional<QString> nonEmptyText(const QJsonValue& value)
{
    if (!value.isString() || value.toString().trimmed().isEmpty())
        return std::nullopt;
    return value.toString().trimmed();
}

// A build as text, or a whole number written as one.
std::optional<QString> buildText(const QJsonValue& value)
{
    if (value.isString())
        return nonEmptyText(value);
    if (value.isDouble()) {
        const double number = value.toDouble();
        // 9007199254740991 is 2^53 - 1; up to there each whole number has a double of its own, so
        // the digits come out as the feed wrote them. 42 gives "42", while 42.5 and -1 are
        // refused.
        if (number >= 0 && number <= 9007199254740991.0 && std::floor(number) == number)
            return QString::number(static_cast<qint64>(number));
    }
    return std::nullopt;
}

} // namespace

std::variant<UpdateItem, UpdateError> parseUpdateFeed(
    const QByteArray& feed, const QByteArray& feedSignature, const UpdateSignature& key)
{
    if (!key.isSetUp())
        return UpdateError::failed(feedText("Updates are not set up for this copy."));
    if (!key.verifies(feed, feedSignature))
        return UpdateError::failed(feedText("The update feed's signature does not check out."));

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(feed, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return UpdateError::failed(feedText("The update feed is not readable."));
    const QJsonObject object = document.object();

    UpdateItem item;
    const auto version = nonEmptyText(object.value(QLatin1String("version")));
    if (!version)
        return malformed("version");
    item.version = *version;
    const auto build = buildText(object.value(QLatin1String("build")));
    if (!build)
        return malformed("build");
    item.build = *build;

    // Absent and null both mean false, but the text "true" is refused, not read as a yes.
    const QJsonValue critical = object.value(QLatin1String("critical"));
    if (!critical.isUndefined() && !critical.isNull() && !critical.isBool())
        return malformed("critical");
    item.critical = critical.toBool(false);

    // An empty text is kept as notes that are present but empty, unlike null, which leaves `notes`
    // unset.
    const QJsonValue notes = object.value(QLatin1String("notes"));
    if (notes.isString())
        item.notes = notes.toString();
    else if (!notes.isUndefined() && !notes.isNull())
        return malformed("notes");

    const auto url = nonEmptyText(object.value(QLatin1String("url")));
    if (!url)
        return malformed("url");
    // Strict mode refuses a malformed address where the default mode would try to mend it.
    item.url = QUrl(*url, QUrl::StrictMode);
    if (!item.url.isValid() || item.url.host().isEmpty())
        return malformed("url");
    if (item.url.scheme() != QLatin1String("https"))
        return UpdateError::failed(feedText("The update feed names a download that is not over https."));

    const QJsonValue size = object.value(QLatin1String("size"));
    // Zero, fractions and numbers above 2^53 - 1 are refused, so the cast below is exact. The
    // engine and installUpdate compare the archive with this number byte for byte.
    if (!size.isDouble() || size.toDouble() <= 0 || std::floor(size.toDouble()) != size.toDouble()
        || size.toDouble() > 9007199254740991.0)
        return malformed("size");
    item.size = static_cast<qint64>(size.toDouble());

    const auto signature = nonEmptyText(object.value(QLatin1String("signature")));
    if (!signature)
        return malformed("signature");
    // Only empty text is refused here; whether the signature fits is found out by installUpdate,
    // once the archive is there.
    item.signature = signature->toLatin1();
    return item;
}

} // namespace pellorin
