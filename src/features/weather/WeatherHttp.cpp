#include "features/weather/WeatherHttp.h"

#include "base/VisibleText.h"

#include <QCoreApplication>

namespace pellorin {

namespace {

bool looksOffline(WebError error)
{
    switch (error) {
    case WebError::hostNotFound:
    // Our own cancellations never reach the answer, so this is the transfer time-out.
    case WebError::timedOut:
    case WebError::remoteClosed:
    case WebError::temporaryFailure:
        return true;
    default:
        return false;
    }
}

QString httpText(const char* text)
{
    return QCoreApplication::translate("WeatherService", text);
}

WeatherFailure badServerResponse()
{
    return {.offline = false, .description = httpText("The server gave a bad answer.")};
}

WeatherFailure timedOut()
{
    return {.offline = true, .description = httpText("The request timed out.")};
}

WeatherFailure tooLarge()
{
    return {.offline = false, .description = httpText("The answer of the weather service is too large.")};
}

// The network's description of a failed request, without the request's query (what the user
// typed, where the place is) should it quote the address.
QString describedWithoutQuery(const WebEnd& end, const QUrl& requested)
{
    QString text = end.description;
    for (const QUrl& url : {requested, end.url}) {
        const QString bare = url.adjusted(QUrl::RemoveQuery).toString();
        for (const QString& form : {url.toString(), url.toDisplayString(), QString::fromUtf8(url.toEncoded())})
            text.replace(form, bare);
    }
    // The network's description may quote the server's reason phrase: shown as a sentence.
    return visibleLine(text);
}

// A status that came and is not a success; 0 is none yet.
bool isRefusal(int status)
{
    return status != 0 && (status < 200 || status > 299);
}

} // namespace

WeatherHttpRequest::WeatherHttpRequest(WebClient& client, const QUrl& url, std::function<void(Result)> done,
                                       QObject* parent, Limits limits)
    : QObject(parent), done_(std::move(done)), maxBodyBytes_(limits.maxBodyBytes), url_(url)
{
    // The deadline is kept here, so that it answers as a time-out of the weather service.
    request_ = client.get({.url = url, .userAgent = QByteArrayLiteral("Pellorin"), .transferTimeoutMs = limits.transferTimeoutMs},
                          {.headers = [this](int status, qint64 length) { headersArrived(status, length); },
                           .data = [this](const QByteArray& bytes) { bodyArrived(bytes); },
                           .finished = [this](const WebEnd& end) { finished(end); }});
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] { finish(timedOut()); });
    deadline_.start(limits.deadlineMs);
}

WeatherHttpRequest::~WeatherHttpRequest()
{
    cancel();
}

void WeatherHttpRequest::cancel()
{
    done_ = nullptr;
    finish(Result{});
}

void WeatherHttpRequest::headersArrived(int status, qint64 length)
{
    status_ = status;
    if (isRefusal(status)) {
        // The body of a refusal is of no use: stop reading it.
        finish(badServerResponse());
        return;
    }
    if (length > maxBodyBytes_)
        finish(tooLarge());
}

void WeatherHttpRequest::bodyArrived(const QByteArray& bytes)
{
    if (isRefusal(status_))
        return; // answered already
    body_ += bytes;
    if (body_.size() > maxBodyBytes_)
        finish(tooLarge());
}

void WeatherHttpRequest::finished(const WebEnd& end)
{
    if (isRefusal(end.status)) {
        finish(badServerResponse());
        return;
    }
    if (end.error == WebError::undecodable) {
        finish(unreadableWeatherAnswer());
        return;
    }
    if (end.error != WebError::none) {
        finish(WeatherFailure{.offline = looksOffline(end.error), .description = describedWithoutQuery(end, url_)});
        return;
    }
    if (end.status == 0) {
        finish(badServerResponse());
        return;
    }
    finish(std::exchange(body_, {}));
}

void WeatherHttpRequest::finish(Result result)
{
    deadline_.stop();
    // Destroying the request ends it without another call.
    request_.reset();
    body_.clear();
    if (auto done = std::exchange(done_, nullptr))
        done(std::move(result));
}

} // namespace pellorin
