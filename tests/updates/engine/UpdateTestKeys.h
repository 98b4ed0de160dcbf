#pragma once

#include <QByteArray>

#include <sodium.h>

namespace pellorin::test {

// A key pair made for one test, and signatures by it in the feed's Base64 form.
struct UpdateTestKeys {
    QByteArray publicKey = QByteArray(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray secretKey = QByteArray(crypto_sign_SECRETKEYBYTES, '\0');

    UpdateTestKeys()
    {
        if (sodium_init() < 0)
            abort();
        crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
            reinterpret_cast<unsigned char*>(secretKey.data()));
    }

    // The pair made from a fixed 32-byte seed.
    explicit UpdateTestKeys(const QByteArray& seed)
    {
        if (sodium_init() < 0 || seed.size() != crypto_sign_SEEDBYTES)
            abort();
        crypto_sign_seed_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
            reinterpret_cast<unsigned char*>(secretKey.data()), reinterpret_cast<const unsigned char*>(seed.constData()));
    }

    QByteArray sign(const QByteArray& message) const
    {
        QByteArray signature(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
            reinterpret_cast<const unsigned char*>(message.constData()),
            static_cast<unsigned long long>(message.size()),
            reinterpret_cast<const unsigned char*>(secretKey.constData()));
        return signature.toBase64();
    }
};

} // namespace pellorin::test
