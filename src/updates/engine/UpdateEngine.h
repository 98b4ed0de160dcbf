#pragma once

#include "updates/engine/UpdateError.h"
#include "updates/engine/UpdateFeed.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSslConfiguration>
#include <QUrl>

namespace pellorin {

// Looks for a newer build in the signed feed. Everything it trusts comes in here, so tests can
// give it their own key, certificates and server.
struct UpdateEngineSetup {
    QByteArray publicKey;    // raw Ed25519 key; empty: updates are not set up
    QUrl feedUrl;            // https only; the signature is at the same address + ".sig"
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    QString runningBuild;
    int timeoutMs = 30000;   // per request, without progress
};

// One check at a time, each ending in exactly one signal: no update found (the feed's build is
// not newer than the running one), an update found, or aborted with an error. A check asked for
// while one runs joins it. Main thread.
class UpdateEngine : public QObject {
    Q_OBJECT

public:
    explicit UpdateEngine(UpdateEngineSetup setup, QObject* parent = nullptr);

    void check();
    bool isChecking() const { return checking_; }

signals:
    void noUpdateFound();
    void updateFound(const pellorin::UpdateItem& item);
    void aborted(const pellorin::UpdateError& error);

private:
    void fetchSignature(const QByteArray& feed);
    void finishWith(const std::variant<UpdateItem, UpdateError>& result);
    void abortWith(const UpdateError& error);

    UpdateEngineSetup setup_;
    QNetworkAccessManager network_;
    bool checking_ = false;
};

} // namespace pellorin
