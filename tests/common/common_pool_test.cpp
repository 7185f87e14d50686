// Object pools, list pools and the singleton.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/ListPool.h"
#include "common/ObjectPool.h"
#include "common/Singleton.h"
#include "engine/math/Math.h"
#include "support/TestSupport.h"

namespace {

// Drives the object pool, the list pool and the singleton through small scenarios and checks
// counts, identity and logged errors. The pool tests build a local ObjectPool of Item, while the
// list pool tests use pools shared per element type, so their counts depend on a fresh engine. The
// singleton test stands apart from the engine and races eight threads to the first access.
struct Item {
    int value = 0;
};

class PoolTest : public vtest::EngineTest {};

TEST_F(PoolTest, CountsFollowGetAndRelease) {
    struct Case {
        const char* name;
        std::function<void(ObjectPool<Item>&)> act;
        // The active count is all minus inactive. An element made elsewhere raises inactive to 1
        // while all stays 0, so active comes out as 0 - 1 = -1.
        int all, active, inactive;
    };
    const std::vector<Case> cases = {
        {"two gets on an empty pool", [](ObjectPool<Item>& p) { p.Get(), p.Get(); }, 2, 2, 0},
        {"both released",
         [](ObjectPool<Item>& p) {
             auto a = p.Get(), b = p.Get();
             p.Release(a), p.Release(b);
         },
         2, 0, 2},
        {"a released element is handed out again",
         [](ObjectPool<Item>& p) {
             auto a = p.Get();
             p.Release(a);
             // The expectation runs inside the action, so this second Get also counts: one element
             // made, one active, none inactive.
             EXPECT_EQ(p.Get(), a);
         },
         1, 1, 0},
        {"an element made elsewhere", [](ObjectPool<Item>& p) { p.Release(std::make_shared<Item>()); }, 0, -1,
         1},
        {"null is ignored", [](ObjectPool<Item>& p) { p.Release(nullptr); }, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectPool<Item> pool;
        c.act(pool);
        EXPECT_EQ(pool.countAll(), c.all);
        EXPECT_EQ(pool.countActive(), c.active);
        EXPECT_EQ(pool.countInactive(), c.inactive);
    }
}

TEST_F(PoolTest, ActionsRunOnGetAndRelease) {
    std::vector<std::string> calls;
    ObjectPool<Item> pool([&](Item& i) { calls.push_back("get " + std::to_string(i.value)); },
                          [&](Item& i) {
                              calls.push_back("release " + std::to_string(i.value));
                              // Written after the value is logged, so the release reads 0 and the
                              // next Get reads 7, which also shows that the same element came
                              // back.
                              i.value = 7;
                          });
    auto a = pool.Get();
    pool.Release(a);
    pool.Get();
    EXPECT_EQ(calls, (std::vector<std::string>{"get 0", "release 0", "get 7"}));
}

TEST_F(PoolTest, DoubleReleaseIsLoggedAndNotPushedAgain) {
    vtest::LogCapture log;
    int releases = 0;
    ObjectPool<Item> pool(nullptr, [&](Item&) { ++releases; });
    auto a = pool.Get();
    pool.Release(a);
    // The element is on top of the stack here, so the repeat is recognised and the release action
    // is not run again.
    pool.Release(a);
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Error,
                               "Internal error. Trying to destroy object that is already released to pool."));
    EXPECT_EQ(pool.countInactive(), 1);
    EXPECT_EQ(releases, 1);
    // No element is handed out twice.
    auto first = pool.Get();
    // The single inactive element went to the first Get, so this one has to make a new element.
    auto second = pool.Get();
    EXPECT_NE(first, second);

    // Only the top of the stack is compared: an element below it is not recognised.
    log.clear();
    pool.Release(first);
    pool.Release(second);
    // The top is now `second`, so `first` goes in again and the stack holds three entries for two
    // elements.
    pool.Release(first);
    EXPECT_FALSE(log.contains("already released"));
    EXPECT_EQ(pool.countInactive(), 3);
}

TEST_F(PoolTest, ListPoolHandsBackTheSameListEmptyWithItsCapacity) {
    auto list = ListPool<engine::Vec3>::Get();
    EXPECT_TRUE(list->empty());
    list->assign(1000, engine::Vec3(1, 2, 3));
    const size_t capacity = list->capacity();
    // The address is taken before the move below, as the handle can't be relied on afterwards.
    const auto* raw = list.get();
    ListPool<engine::Vec3>::Release(std::move(list));

    auto again = ListPool<engine::Vec3>::Get();
    EXPECT_EQ(again.get(), raw);
    EXPECT_TRUE(again->empty());
    EXPECT_GE(again->capacity(), capacity);
    // Each element type has its own pool.
    EXPECT_EQ(ListPool<int>::pool().countAll(), 0);
    EXPECT_EQ(ListPool<engine::Vec3>::pool().countActive(), 1);
}

TEST_F(PoolTest, ListPoolStartsAfreshWithEachEngine) {
    ListPool<engine::Vec3>::Get();
    EXPECT_EQ(ListPool<engine::Vec3>::pool().countAll(), 1);
    // The old engine must be gone before the next is built; a plain assignment would construct the
    // new one while the old still lived.
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>();
    EXPECT_EQ(ListPool<engine::Vec3>::pool().countAll(), 0);
}

std::atomic<int> g_made{0};

class Solo : public Singleton<Solo> {
public:
    int value = 0;

private:
    friend class Singleton<Solo>;
    // Any of the threads may run the constructor, hence the atomic counter.
    Solo() { ++g_made; }
};

TEST(SingletonThreaded, OneInstanceEvenWhenFirstReachedFromManyThreads) {
    // Sized up front, so each thread writes its own slot and nothing is reallocated meanwhile.
    std::vector<Solo*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&seen, i] { seen[i] = &Solo::Instance(); });
    }
    for (auto& t : threads) {
        t.join();
    }
    for (Solo* s : seen) {
        EXPECT_EQ(s, &Solo::Instance());
    }
    EXPECT_EQ(g_made.load(), 1);
    Solo::Instance().value = 5;
    EXPECT_EQ(Solo::Instance().value, 5);
}

} // namespace
