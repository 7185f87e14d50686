/*
 * Declares a scene component that is also the store's listener, so the object that asks for a
 * purchase receives its outcome. The store's pointers arrive through OnInitialized, and two
 * replaceable callbacks carry results outward. Setting the success callback brings a duty to
 * confirm each purchase.
 */
#pragma once
// Sells in-app products through the store on Apple platforms; on every other platform purchase and
// restore do nothing. Nothing in the system creates it and the scripts cannot reach it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/purchasing/StoreService.h"

class PurchaseManager final : public engine::Behaviour, public engine::purchasing::IStoreListener {
public:
    // One entry of the catalogue given to the store; productType holds the number of a
    // ProductType.
    struct Products {
        std::string id;
        int32_t productType = 0;
    };

    std::string typeName() const override { return "PurchaseManager"; }

    std::vector<Products> products;
    std::shared_ptr<engine::purchasing::ConfigurationBuilder> builder;
    // Null until OnInitialized supplies it, as is m_AppleExtensions. Both are plain pointers that
    // this class does not delete.
    engine::purchasing::IStoreController* m_Controller = nullptr;
    engine::purchasing::IAppleExtensions* m_AppleExtensions = nullptr;
    int32_t productIndex = 0;
    // Shared by all components of this class and cleared by the engine reset hook, while
    // isInitFailed belongs to one component.
    static bool isInited;
    bool isInitFailed = false;
    // Receives the transaction id, the product id and the receipt, in that order.
    std::function<void(const std::string&, const std::string&, const std::string&)> OnPurchaseSuccessCB;
    // The last value is the PurchaseFailureReason as a number, after the transaction and product
    // ids.
    std::function<void(const std::string&, const std::string&, int32_t)> OnPurchaseFailedCB;
    // The component that woke last, or null once that one is destroyed.
    static PurchaseManager* Instance;

    void Awake() override;
    void OnDestroy() override;

    void TryInit();
    void InitPurchase();
    void OnPurchaseClicked(const std::string& id);
    void RestorePurchases();
    void OnPurchaseConfirm(const std::string& productId);

    void OnInitialized(engine::purchasing::IStoreController* controller,
                       engine::purchasing::IExtensionProvider* extensions) override;
    void OnInitializeFailed(engine::purchasing::InitializationFailureReason error) override;
    engine::purchasing::PurchaseProcessingResult ProcessPurchase(const engine::purchasing::Product& e) override;
    void OnPurchaseFailed(const engine::purchasing::Product& i, engine::purchasing::PurchaseFailureReason p) override;
    void OnDeferred(const engine::purchasing::Product&) {}

private:
    bool OnApplePlatform() const;
};

struct IAPTransaction {
    std::string productId;
    std::string order;
    std::string receipt;
};

struct IAPTransactionHandle {
    std::string strType;
};
