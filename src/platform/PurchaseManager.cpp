/*
 * Runs store purchases from product list to confirmation. InitPurchase registers the products and
 * passes this component to the store service, which answers through OnInitialized or
 * OnInitializeFailed. Purchase and restore requests start tasks that wait for the controller and
 * the Apple extensions. A finished purchase goes to OnPurchaseSuccessCB and stays pending until
 * OnPurchaseConfirm closes it.
 */
#include "platform/PurchaseManager.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Task.h"

using namespace engine::purchasing;

bool PurchaseManager::isInited = false;
PurchaseManager* PurchaseManager::Instance = nullptr;

namespace {
bool HookReset() {
    engine::Engine::AddResetHook([] {
        PurchaseManager::isInited = false;
        PurchaseManager::Instance = nullptr;
    });
    return true;
}
} // namespace

void PurchaseManager::Awake() {
    // A function-local static, so the reset hook is added once however many components wake up.
    static bool hooked = HookReset();
    (void)hooked;
    Instance = this;
}

void PurchaseManager::OnDestroy() {
    // A component that woke later may have taken over Instance; destroying the earlier one must
    // not clear it.
    if (Instance == this) {
        Instance = nullptr;
    }
}

bool PurchaseManager::OnApplePlatform() const {
    auto p = engine::Application::platform();
    return p == engine::Platform::IOS || p == engine::Platform::MacDesktop;
}

void PurchaseManager::TryInit() {
    if (!isInited) {
        InitPurchase();
    }
}

// The products list has to be filled before this call, as it is read here and handed to the store.
// productType is cast without a range check, so it must be a valid ProductType number.
void PurchaseManager::InitPurchase() {
    builder = ConfigurationBuilder::Instance();
    for (const auto& p : products) {
        builder->AddProduct(p.id, static_cast<ProductType>(p.productType));
    }
    StoreService::Initialize(this, *builder);
}

void PurchaseManager::OnPurchaseClicked(const std::string& id) {
    if (!OnApplePlatform()) {
        return;
    }
    if (!isInited) {
        InitPurchase();
    }
    // The lambda takes self and the id as parameters because a coroutine keeps its parameters in
    // its own frame, while captures would vanish with the temporary lambda. The id is copied for
    // the same reason: the caller's string may be gone when the wait ends.
    StartTask(
        [](PurchaseManager* self, std::string productId) -> engine::Task {
            if (self->isInitFailed || !isInited) {
                // Stops the other waiting purchases; this task is spared and keeps waiting.
                self->StopTasks("InitAndPurchase");
            }
            // OnInitialized sets both pointers. While initialisation is pending or has failed, the
            // task stays in this wait.
            co_await engine::WaitUntil([self] { return self->m_Controller && self->m_AppleExtensions; });
            self->m_Controller->InitiatePurchase(productId);
            // Ends the other purchases still waiting under this name, so they do not start after
            // this one.
            self->StopTasks("InitAndPurchase");
        }(this, id),
        "InitAndPurchase");
}

void PurchaseManager::RestorePurchases() {
    if (!OnApplePlatform()) {
        return;
    }
    if (!isInited) {
        InitPurchase();
    }
    // Same pattern as for a purchase but under another task name, so stopping restores leaves
    // waiting purchases alone.
    StartTask(
        [](PurchaseManager* self) -> engine::Task {
            if (self->isInitFailed || !isInited) {
                self->StopTasks("InitAndRestore");
            }
            co_await engine::WaitUntil([self] { return self->m_Controller && self->m_AppleExtensions; });
            self->m_AppleExtensions->RestoreTransactions([](bool result) {
                engine::Log::Info(std::string("RestorePurchases continuing: ") + (result ? "True" : "False") +
                                  ". If no further messages, no purchases available to restore.");
            });
            self->StopTasks("InitAndRestore");
        }(this),
        "InitAndRestore");
}

// Completes a purchase that ProcessPurchase left pending. It does nothing before the controller
// exists or when no product has the id; otherwise the first match is confirmed.
void PurchaseManager::OnPurchaseConfirm(const std::string& productId) {
    if (!m_Controller) {
        return;
    }
    for (const Product& p : m_Controller->products()) {
        if (p.definition.id == productId) {
            m_Controller->ConfirmPendingPurchase(p);
            return;
        }
    }
}

// The pointers are stored before isInited becomes true, so the flag is not raised ahead of the
// objects it stands for.
void PurchaseManager::OnInitialized(IStoreController* controller, IExtensionProvider* extensions) {
    m_Controller = controller;
    m_AppleExtensions = extensions->GetAppleExtensions();
    m_AppleExtensions->RegisterPurchaseDeferredListener([this](const Product& p) { OnDeferred(p); });
    isInited = true;
}

void PurchaseManager::OnInitializeFailed(InitializationFailureReason error) {
    isInitFailed = true;
    engine::Log::Info(std::string("IAPInitializeFailed!!!Reason：") + Name(error));
}

// The return value decides who finishes the purchase. Without a success callback nobody would
// confirm it, so it is completed at once; with one it is Pending, and the callback's owner must
// later call OnPurchaseConfirm with the product id. The receipt comes from the Apple extensions
// when present, else from the product.
PurchaseProcessingResult PurchaseManager::ProcessPurchase(const Product& e) {
    engine::Log::Info("Purchases Complete: " + e.definition.id);
    std::string receipt = m_AppleExtensions ? m_AppleExtensions->GetTransactionReceiptForProduct(e) : e.receipt;
    if (!OnPurchaseSuccessCB) {
        return PurchaseProcessingResult::Complete;
    }
    engine::Log::Info("call OnPurchaseSuccessCB");
    OnPurchaseSuccessCB(e.transactionID, e.definition.id, receipt);
    return PurchaseProcessingResult::Pending;
}

void PurchaseManager::OnPurchaseFailed(const Product& i, PurchaseFailureReason p) {
    engine::Log::Warning("Purchases Failed: " + i.definition.id);
    engine::Log::Warning(std::string("Reason: ") + Name(p));
    if (OnPurchaseFailedCB) {
        OnPurchaseFailedCB(i.transactionID, i.definition.id, static_cast<int32_t>(p));
    }
}
