#pragma once
// The store purchasing service: configuration, set-up, purchases, restores, receipts and
// confirmation of pending purchases. There is no store on this platform; the service is a
// simulated store whose outcomes tests (or a tool) choose. By default set-up succeeds, a purchase
// succeeds with a made-up receipt, and answers arrive inside the call that asked; with
// SetDeferred(true) they wait for Pump().
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::purchasing {

enum class ProductType { Consumable = 0, NonConsumable = 1, Subscription = 2 };
enum class InitializationFailureReason { PurchasingUnavailable = 0, NoProductsAvailable = 1, AppNotKnown = 2 };
enum class PurchaseFailureReason {
    PurchasingUnavailable = 0,
    ExistingPurchasePending = 1,
    ProductUnavailable = 2,
    SignatureInvalid = 3,
    UserCancelled = 4,
    PaymentDeclined = 5,
    DuplicateTransaction = 6,
    Unknown = 7
};
enum class PurchaseProcessingResult { Complete = 0, Pending = 1 };

const char* Name(InitializationFailureReason reason);
const char* Name(PurchaseFailureReason reason);

enum class AppStore { AppleAppStore, NotSpecified };

struct ProductDefinition {
    std::string id;
    ProductType type = ProductType::Consumable;
};

struct Product {
    ProductDefinition definition;
    std::string transactionID;
    std::string receipt;
    bool hasReceipt() const { return !receipt.empty(); }
};

class ConfigurationBuilder {
public:
    // The platform's standard store with no extra modules.
    static std::shared_ptr<ConfigurationBuilder> Instance(AppStore store = AppStore::NotSpecified);
    ConfigurationBuilder& AddProduct(const std::string& id, ProductType type);
    const std::vector<ProductDefinition>& products() const { return products_; }

private:
    std::vector<ProductDefinition> products_;
};

class IStoreController {
public:
    virtual ~IStoreController() = default;
    virtual std::vector<Product> products() const = 0;
    virtual void InitiatePurchase(const std::string& productId) = 0;
    virtual void ConfirmPendingPurchase(const Product& product) = 0;
};

class IAppleExtensions {
public:
    virtual ~IAppleExtensions() = default;
    virtual void RestoreTransactions(std::function<void(bool)> callback) = 0;
    virtual std::string GetTransactionReceiptForProduct(const Product& product) = 0;
    virtual void RegisterPurchaseDeferredListener(std::function<void(const Product&)> listener) = 0;
};

class IExtensionProvider {
public:
    virtual ~IExtensionProvider() = default;
    virtual IAppleExtensions* GetAppleExtensions() = 0;
};

class IStoreListener {
public:
    virtual ~IStoreListener() = default;
    virtual void OnInitialized(IStoreController* controller, IExtensionProvider* extensions) = 0;
    virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
    virtual PurchaseProcessingResult ProcessPurchase(const Product& purchased) = 0;
    virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
};

class StoreService {
public:
    // Starts the set-up; the listener must outlive the service's use of it (StoreService::Reset
    // forgets every listener).
    static void Initialize(IStoreListener* listener, const ConfigurationBuilder& builder);

    // Simulation controls.
    static void SetInitFailure(std::optional<InitializationFailureReason> reason);
    static void SetPurchaseFailure(const std::string& productId, std::optional<PurchaseFailureReason> reason);
    static void SetDeferred(bool deferred);
    // Runs answers held back while deferred. Returns how many ran.
    static int Pump();
    // Products bought and not confirmed yet.
    static std::vector<std::string> PendingPurchases();
    // Products confirmed (finished) so far, in order.
    static std::vector<std::string> FinishedPurchases();
    static int initializeCount();
    static void Reset();
};

} // namespace engine::purchasing
