#pragma once

#include "features/weather/WeatherFailure.h"
#include "platform/WebClient.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <variant>

namespace pellorin {

// One GET of the weather feature: "User-Agent: Pellorin", TLS verified as always. It ends
// after a time without progress (the transfer time-out) and in any case at its deadline, both
// as a time-out; a body longer than its limit is refused as it arrives. A status outside 200
// to 299 fails without its body being read. The answer comes back on the thread that asked,
// once, unless the request is cancelled first. Deleting the request cancels it.
class WeatherHttpRequest final : public QObject {
    Q_OBJECT

public:
    using Result = std::variant<QByteArray, WeatherFailure>;

    struct Limits {
        int transferTimeoutMs = 15000; // without progress
        int deadlineMs = 45000;        // in all
        qint64 maxBodyBytes = 1 << 20;
    };

    WeatherHttpRequest(WebClient& client, const QUrl& url, std::function<void(Result)> done, QObject* parent,
                       Limits limits);
    ~WeatherHttpRequest() override;

    // Drops the request without an answer.
    void cancel();

private:
    void headersArrived(int status, qint64 length);
    void bodyArrived(const QByteArray& bytes);
    void finished(const WebEnd& end);
    // Answers `result` and lets the request go, ended when it is still running.
    void finish(Result result);

    std::function<void(Result)> done_;
    QTimer deadline_;
    QByteArray body_;
    qint64 maxBodyBytes_ = 0;
    QUrl url_;
    int status_ = 0;
    std::unique_ptr<WebRequest> request_;
};

} // namespace pellorin
