#pragma once

#include "features/weather/WeatherFailure.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <variant>

class QNetworkAccessManager;
class QNetworkReply;

namespace pellorin {

// One GET of the weather feature: "User-Agent: Pellorin", a 15-second transfer time-out,
// TLS verified as always. A status outside 200 to 299 fails without its body being read.
// The answer comes back on the thread that asked, once, unless the request is cancelled
// first. Deleting the request cancels it.
class WeatherHttpRequest final : public QObject {
    Q_OBJECT

public:
    using Result = std::variant<QByteArray, WeatherFailure>;

    static constexpr int kTransferTimeoutMs = 15000;

    WeatherHttpRequest(QNetworkAccessManager& network, const QUrl& url, std::function<void(Result)> done,
                       QObject* parent = nullptr, int transferTimeoutMs = kTransferTimeoutMs);
    ~WeatherHttpRequest() override;

    // Drops the request without an answer.
    void cancel();

private:
    void headersArrived();
    void finished();
    void finish(Result result);

    QPointer<QNetworkReply> reply_;
    std::function<void(Result)> done_;
    bool badStatus_ = false;
};

} // namespace pellorin
