/*
 * Simulates a store that reports to a listener, with shared process-wide state deciding the
 * outcomes. Initialize creates a store and hands it to the listener as both controller and
 * extension provider; purchases and restores then come back through ProcessPurchase or
 * OnPurchaseFailed. Those answers pass through one gate that runs them at once or queues them for
 * Pump. A purchase the listener leaves pending stays so until it is confirmed, when it joins the
 * finished list.
 */
#include "engine/purchasing/StoreService.h"

#include <algorithm>
#include <deque>

#include "engine/core/Engine.h"

namespace engine::purchasing {

const char* Name(InitializationFailureReason reason) {
    switch (reason) {
    case InitializationFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
    case InitializationFailureReason::NoProductsAvailable: return "NoProductsAvailable";
    case InitializationFailureReason::AppNotKnown: return "AppNotKnown";
    }
    // Reached by values outside the enum, such as one cast from an integer.
    return "Unknown";
}

const char* Name(PurchaseFailureReason reason) {
    switch (reason) {
    case PurchaseFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
    case PurchaseFailureReason::ExistingPurchasePending: return "ExistingPurchasePending";
    case PurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
    case PurchaseFailureReason::SignatureInvalid: return "SignatureInvalid";
    case PurchaseFailureReason::UserCancelled: return "UserCancelled";
    case PurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
    case PurchaseFailureReason::DuplicateTransaction: return "DuplicateTransaction";
    case PurchaseFailureReason::Unknown: return "Unknown";
    }
    return "Unknown";
}

// The store argument has no effect; each call returns a fresh, empty builder despite the name.
std::shared_ptr<ConfigurationBuilder> ConfigurationBuilder::Instance(AppStore) {
    return std::make_shared<ConfigurationBuilder>();
}

// Duplicate ids are kept, but purchases and receipt lookups use the first match.
ConfigurationBuilder& ConfigurationBuilder::AddProduct(const std::string& id, ProductType type) {
    products_.push_back({id, type});
    return *this;
}

namespace {

class SimStore;

// Holds everything the simulation remembers between calls, so that Reset can clear it by assigning
// a fresh State. New simulation settings belong here for the same reason.
struct State {
    std::optional<InitializationFailureReason> initFailure;
    std::map<std::string, PurchaseFailureReason> purchaseFailures;
    bool deferred = false;
    std::deque<std::function<void()>> held;
    std::vector<std::shared_ptr<SimStore>> stores;
    std::vector<std::string> finished;
    int initializeCount = 0;
    int64_t nextTransaction = 1000;
    bool hooked = false;
};

State& S() {
    static State s;
    return s;
}

// Work passed in may run long after the caller has returned, so it must capture locals by value.
void Answer(std::function<void()> fn) {
    if (S().deferred) {
        S().held.push_back(std::move(fn));
    } else {
        fn();
    }
}

class SimStore final : public IStoreController, public IExtensionProvider, public IAppleExtensions {
public:
    SimStore(IStoreListener* listener, std::vector<ProductDefinition> defs) : listener_(listener) {
        for (auto& d : defs) {
            products_.push_back(Product{d, {}, {}});
        }
    }

    std::vector<Product> products() const override { return products_; }

    // The checks run when the answer does, not when the purchase is asked for, so a failure set
    // before Pump still applies. Their order decides which reason is reported: unknown product,
    // then chosen failure, then a purchase already pending.
    void InitiatePurchase(const std::string& productId) override {
        Answer([this, productId] {
            auto it = std::find_if(products_.begin(), products_.end(),
                                   [&](const Product& p) { return p.definition.id == productId; });
            if (it == products_.end()) {
                // There is no stored product to report, so one is made up with the requested id
                // and the Consumable type.
                listener_->OnPurchaseFailed(Product{{productId, ProductType::Consumable}, {}, {}},
                                            PurchaseFailureReason::ProductUnavailable);
                return;
            }
            auto failure = S().purchaseFailures.find(productId);
            if (failure != S().purchaseFailures.end()) {
                listener_->OnPurchaseFailed(*it, failure->second);
                return;
            }
            if (std::find(pending_.begin(), pending_.end(), productId) != pending_.end()) {
                listener_->OnPurchaseFailed(*it, PurchaseFailureReason::ExistingPurchasePending);
                return;
            }
            // The counter is shared by all stores, so ids do not repeat between them until a
            // Reset: the first is 1000, the next 1001.
            it->transactionID = std::to_string(S().nextTransaction++);
            it->receipt = "{\"Store\":\"Simulated\",\"TransactionID\":\"" + it->transactionID +
                          "\",\"ProductID\":\"" + productId + "\"}";
            // Copied after the id and receipt are filled in, so a restore delivers the original
            // transaction. Consumables are left out and cannot be restored.
            if (it->definition.type != ProductType::Consumable) {
                owned_.push_back(*it);
            }
            Deliver(*it);
        });
    }

    // Matches by product id alone. Confirming something not pending does nothing, so a second
    // confirmation adds no second finished entry.
    void ConfirmPendingPurchase(const Product& product) override {
        auto it = std::find(pending_.begin(), pending_.end(), product.definition.id);
        if (it != pending_.end()) {
            pending_.erase(it);
            S().finished.push_back(product.definition.id);
        }
    }

    IAppleExtensions* GetAppleExtensions() override { return this; }

    // Sends owned products through ProcessPurchase again, then reports true, even if there were
    // none to restore.
    void RestoreTransactions(std::function<void(bool)> callback) override {
        Answer([this, callback] {
            for (auto& p : owned_) {
                Deliver(p);
            }
            if (callback) {
                callback(true);
            }
        });
    }

    // Reads the receipt from this store's own list, not from the product passed in, which may be
    // an older copy. It is empty before a purchase or for an unknown id.
    std::string GetTransactionReceiptForProduct(const Product& product) override {
        for (auto& p : products_) {
            if (p.definition.id == product.definition.id) {
                return p.receipt;
            }
        }
        return {};
    }

    void RegisterPurchaseDeferredListener(std::function<void(const Product&)> listener) override {
        deferredListener_ = std::move(listener);
    }

    std::vector<std::string> pending_;

private:
    // Shared by purchases and restores. A pending id is listed once even if it is delivered again,
    // so one confirmation clears it; Complete counts as finished straight away.
    void Deliver(const Product& p) {
        if (listener_->ProcessPurchase(p) == PurchaseProcessingResult::Pending) {
            if (std::find(pending_.begin(), pending_.end(), p.definition.id) == pending_.end()) {
                pending_.push_back(p.definition.id);
            }
        } else {
            S().finished.push_back(p.definition.id);
        }
    }

    // Not owned; it must stay valid while this store can still answer.
    IStoreListener* listener_;
    std::vector<Product> products_;
    std::vector<Product> owned_;
    std::function<void(const Product&)> deferredListener_;
};

} // namespace

void StoreService::Initialize(IStoreListener* listener, const ConfigurationBuilder& builder) {
    State& s = S();
    // The hook is registered once, however many times Initialize runs.
    if (!s.hooked) {
        s.hooked = true;
        Engine::AddResetHook([] { StoreService::Reset(); });
    }
    ++s.initializeCount;
    auto store = std::make_shared<SimStore>(listener, builder.products());
    s.stores.push_back(store);
    // The failure setting is read when this runs, so it can still be changed before Pump. The
    // listener receives raw pointers, which stay valid because the state's store list holds the
    // store until Reset.
    Answer([listener, store] {
        if (S().initFailure) {
            listener->OnInitializeFailed(*S().initFailure);
        } else {
            listener->OnInitialized(store.get(), store.get());
        }
    });
}

void StoreService::SetInitFailure(std::optional<InitializationFailureReason> reason) { S().initFailure = reason; }

void StoreService::SetPurchaseFailure(const std::string& productId, std::optional<PurchaseFailureReason> reason) {
    if (reason) {
        S().purchaseFailures[productId] = *reason;
    } else {
        S().purchaseFailures.erase(productId);
    }
}

// Turning deferral off does not run answers already held; they still wait for Pump.
void StoreService::SetDeferred(bool deferred) { S().deferred = deferred; }

// Also runs answers queued while it is working: if a held set-up answer makes the listener start a
// purchase, with deferral still on, one call runs both and returns 2.
int StoreService::Pump() {
    int ran = 0;
    while (!S().held.empty()) {
        // Moved out and removed before it runs, so the callback can add to the queue or clear it
        // without destroying the function being executed.
        auto fn = std::move(S().held.front());
        S().held.pop_front();
        fn();
        ++ran;
    }
    return ran;
}

// Grouped by store in creation order, so the same id can appear once for each store.
std::vector<std::string> StoreService::PendingPurchases() {
    std::vector<std::string> out;
    for (auto& s : S().stores) {
        out.insert(out.end(), s->pending_.begin(), s->pending_.end());
    }
    return out;
}

std::vector<std::string> StoreService::FinishedPurchases() { return S().finished; }

int StoreService::initializeCount() { return S().initializeCount; }

// Drops stores, queued answers and settings together, so controllers handed out earlier must no
// longer be used. The hooked flag is carried over because the engine hook stays registered; losing
// it would make the next Initialize add another.
void StoreService::Reset() {
    bool hooked = S().hooked;
    S() = State{};
    S().hooked = hooked;
}

} // namespace engine::purchasing
