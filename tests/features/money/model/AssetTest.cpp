/*
 * Checks how an asset and the assets settings pass through JSON. An asset is strict: its four keys
 * must be there and its amount must be a number, whose digits survive writing and reading back.
 * The settings are lenient and fall back to not hidden.
 */
#include "features/money/model/Asset.h"

#include "store/coding/Json.h"

#include <gtest/gtest.h>

using namespace pellorin;

namespace {

Json sampleAsset()
{
    return parseJson(R"({"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "name": "Savings", "amount": 12.10,
                        "updatedAt": "2026-03-01T14:00:00Z"})");
}

} // namespace

TEST(Asset, AmountsKeepTheirDigitsThroughTheFile)
{
    for (const char* amount : {"0.1", "12.10", "99999999999999.99", "123456789012345678901234567890", "-250.5", "0"}) {
        Asset asset = Asset::fromJson(sampleAsset());
        asset.amount = *Decimal::fromText(amount);
        const std::string file = dumpJson(asset.toJson());
        // The comma pins the end of the number: without it, 0.1 would also be found in a file that
        // says 0.10.
        EXPECT_NE(file.find(std::string("\"amount\": ") + amount + ","), std::string::npos) << file;
        const Asset read = Asset::fromJson(parseJson(file));
        EXPECT_EQ(read, asset) << amount;
        // Decimals that differ only in trailing zeros compare equal, so the text is checked as
        // well: 12.10 must not come back as 12.1.
        EXPECT_EQ(read.amount.toText(), amount);
    }
}

TEST(Asset, RequiresItsFourKeysAndDropsTheCurrencyCode)
{
    for (const char* key : {"id", "name", "amount", "updatedAt"}) {
        Json value = sampleAsset();
        value.erase(key);
        EXPECT_THROW(Asset::fromJson(value), DecodingError) << key;
    }
    Json textAmount = sampleAsset();
    textAmount["amount"] = "12.10";
    EXPECT_THROW(Asset::fromJson(textAmount), DecodingError);

    // An extra key does not stop the read, but it is gone once the asset is written again.
    Json withCurrency = sampleAsset();
    withCurrency["currencyCode"] = "EUR";
    EXPECT_EQ(Asset::fromJson(withCurrency).toJson(), sampleAsset());
}

TEST(AssetsSettings, MissingOrUnreadableMeansShown)
{
    EXPECT_FALSE(AssetsSettings::fromJson(Json::object()).hiddenOnDock);
    EXPECT_TRUE(AssetsSettings::fromJson(parseJson(R"({"hiddenOnDock": true, "x": 1})")).hiddenOnDock);
    // Only a JSON boolean counts; the number 1 is not taken as true.
    for (const char* bad : {R"({"hiddenOnDock": "yes"})", R"({"hiddenOnDock": 1})", R"({"hiddenOnDock": null})"})
        EXPECT_FALSE(AssetsSettings::fromJson(parseJson(bad)).hiddenOnDock) << bad;
    EXPECT_EQ(AssetsSettings{}.toJson(), parseJson(R"({"hiddenOnDock": false})"));
}
