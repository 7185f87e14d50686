/*
 * Drives the store service through its listener interface and checks the exact order of the
 * callbacks. The listener writes each callback into a list of short texts and keeps the controller
 * and extensions it is given, which the tests then use to buy, confirm and restore. The service is
 * static, so the fixture resets it around each test. A controller exists only after a successful
 * initialization has been delivered.
 */
#include <gtest/gtest.h>

#include "engine/purchasing/StoreService.h"

using namespace engine::purchasing;

namespace {
struct Listener : IStoreListener {
    IStoreController* controller = nullptr;
    IExtensionProvider* extensions = nullptr;
    std::vector<std::string> events;
    // This is the answer given to each purchase: Pending leaves it open until it is confirmed,
    // Complete finishes it at once.
    PurchaseProcessingResult answer = PurchaseProcessingResult::Pending;
    void OnInitialized(IStoreController* c, IExtensionProvider* e) override {
        controller = c;
        extensions = e;
        events.push_back("init");
    }
    void OnInitializeFailed(InitializationFailureReason r) override { events.push_back(std::string("initFailed:") + Name(r)); }
    PurchaseProcessingResult ProcessPurchase(const Product& p) override {
        events.push_back("purchase:" + p.definition.id + ":" + (p.hasReceipt() ? "receipt" : "none"));
        return answer;
    }
    void OnPurchaseFailed(const Product& p, PurchaseFailureReason r) override {
        events.push_back("failed:" + p.definition.id + ":" + Name(r));
    }
};

struct StoreTest : ::testing::Test {
    void SetUp() override { StoreService::Reset(); }
    // This reset runs before the listener member is destroyed, so the service is cleared while the
    // pointer given to Initialize is still valid.
    void TearDown() override { StoreService::Reset(); }
    ConfigurationBuilder builder;
    Listener listener;
};
} // namespace

TEST_F(StoreTest, PendingPurchaseStaysOpenUntilConfirmed) {
    builder.AddProduct("gems", ProductType::Consumable).AddProduct("vip", ProductType::NonConsumable);
    StoreService::Initialize(&listener, builder);
    ASSERT_NE(listener.controller, nullptr);
    EXPECT_EQ(listener.controller->products().size(), 2u);
    listener.controller->InitiatePurchase("gems");
    EXPECT_EQ(StoreService::PendingPurchases(), std::vector<std::string>{"gems"});
    // The first purchase is still pending, so this one must come back as a failure and not as a
    // second purchase.
    listener.controller->InitiatePurchase("gems");
    Product gems = listener.controller->products()[0];
    EXPECT_FALSE(listener.extensions->GetAppleExtensions()->GetTransactionReceiptForProduct(gems).empty());
    listener.controller->ConfirmPendingPurchase(gems);
    EXPECT_TRUE(StoreService::PendingPurchases().empty());
    EXPECT_EQ(StoreService::FinishedPurchases(), std::vector<std::string>{"gems"});
    EXPECT_EQ(listener.events, (std::vector<std::string>{"init", "purchase:gems:receipt",
                                                         "failed:gems:ExistingPurchasePending"}));
}

TEST_F(StoreTest, FailuresDeferralAndRestore) {
    builder.AddProduct("vip", ProductType::NonConsumable);
    StoreService::SetDeferred(true);
    StoreService::Initialize(&listener, builder);
    EXPECT_EQ(listener.controller, nullptr) << "answers wait for Pump while deferred";
    // Pump returns how many waiting answers it delivered, here the single initialization result.
    EXPECT_EQ(StoreService::Pump(), 1);
    ASSERT_NE(listener.controller, nullptr);
    StoreService::SetDeferred(false);

    StoreService::SetPurchaseFailure("vip", PurchaseFailureReason::UserCancelled);
    listener.controller->InitiatePurchase("vip");
    listener.controller->InitiatePurchase("unknown");
    // An empty optional lifts the failure set above, so the next attempt can succeed.
    StoreService::SetPurchaseFailure("vip", std::nullopt);
    listener.answer = PurchaseProcessingResult::Complete;
    listener.controller->InitiatePurchase("vip");
    bool restored = false;
    // Restoring sends the owned product through ProcessPurchase again, which is why the expected
    // list ends with two equal purchase entries.
    listener.extensions->GetAppleExtensions()->RestoreTransactions([&](bool ok) { restored = ok; });
    EXPECT_TRUE(restored);
    EXPECT_EQ(listener.events,
              (std::vector<std::string>{"init", "failed:vip:UserCancelled", "failed:unknown:ProductUnavailable",
                                        "purchase:vip:receipt", "purchase:vip:receipt"}));

    Listener second;
    StoreService::SetInitFailure(InitializationFailureReason::AppNotKnown);
    StoreService::Initialize(&second, builder);
    EXPECT_EQ(second.events, std::vector<std::string>{"initFailed:AppNotKnown"});
    // The failed attempt counts as well: one success for the first listener and one failure for
    // the second.
    EXPECT_EQ(StoreService::initializeCount(), 2);
}
