#pragma once

#include <QByteArray>
#include <QString>

namespace pellorin {

// Checks Ed25519 signatures (libsodium's detached form) made by the key that signs update
// feeds and archives. Signatures travel as Base64 text. The only place that calls libsodium.
class UpdateSignature {
public:
    // `publicKey` is the raw 32-byte key; any other length leaves the check unset, and an
    // unset check believes nothing.
    explicit UpdateSignature(QByteArray publicKey);

    // The raw key written as Base64 text (empty when it is not Base64).
    static QByteArray keyFromBase64(const QByteArray& base64);

    bool isSetUp() const { return !publicKey_.isEmpty(); }

    // True only when `signatureBase64` (surrounding white space ignored) is a valid signature
    // of exactly `message` by the key.
    bool verifies(const QByteArray& message, const QByteArray& signatureBase64) const;
    // The same over a whole file's bytes; false when the file cannot be read.
    bool verifiesFile(const QString& path, const QByteArray& signatureBase64) const;

private:
    QByteArray publicKey_;
};

} // namespace pellorin
