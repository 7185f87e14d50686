// Reference counts on the synchronous and the asynchronous path: a -> {b, c}, b -> {c}.
#include "bundle_fixtures.h"

using namespace btest;

namespace {

// "c" is reached from "a" along two paths, directly and through "b", which is what makes the
// counts differ from a count per bundle.
std::vector<Bundle> Abc() {
    return {{"c", {}, {{"x", "TextAsset", "c"}}},
            {"b", {"c"}, {{"x", "TextAsset", "b"}}},
            {"a", {"b", "c"}, {{"x", "TextAsset", "a"}}}};
}

// Counts read after a step. An empty value means the bundle is not held, and the defaulted
// comparison keeps that apart from a count of 0.
struct Counts {
    std::optional<int32_t> a, b, c;
    bool operator==(const Counts&) const = default;
};

// GoogleTest uses this for failure messages and finds it because it shares the namespace of
// Counts. {kGone, 1, 1} prints as "a- b1 c1".
std::ostream& operator<<(std::ostream& os, const Counts& k) {
    auto one = [&](const std::optional<int32_t>& v) { return v ? std::to_string(*v) : std::string("-"); };
    return os << "a" << one(k.a) << " b" << one(k.b) << " c" << one(k.c);
}

enum class Op { Load, Unload };
struct LoadStep {
    Op op;
    std::string bundle;
    Counts expect;
};

struct Case {
    const char* name;
    std::vector<LoadStep> steps;
};

const std::optional<int32_t> kGone;

// Loading "a" adds 1 to "a", 1 to "b" and 2 to "c", one from "a" and one through "b". Unloading
// takes the same amounts off: in the second case {1, 2, 3} falls to {gone, 1, 1}.
const Case kCases[] = {
    {"from nothing, twice, then all the way down",
     {{Op::Load, "a", {1, 1, 2}},
      {Op::Load, "a", {2, 2, 4}},
      {Op::Unload, "a", {1, 1, 2}},
      {Op::Unload, "a", {kGone, kGone, kGone}}}},
    {"b alone, then a, then a unloaded",
     {{Op::Load, "b", {kGone, 1, 1}},
      {Op::Load, "a", {1, 2, 3}},
      {Op::Unload, "a", {kGone, 1, 1}},
      {Op::Unload, "b", {kGone, kGone, kGone}}}},
};

} // namespace

class RefCountTest : public ManagerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RefCountTest, CountsOncePerPathAndReturnToZeroThreaded) {
    const bool async = GetParam();
    WriteBundles(Abc());
    Init("");
    // Both cases run on one manager, so each has to end with nothing held for the next to start
    // from zero.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        for (const LoadStep& s : c.steps) {
            SCOPED_TRACE((s.op == Op::Load ? "load " : "unload ") + s.bundle);
            if (s.op == Op::Unload) {
                mgr_->UnloadAssetBundle(s.bundle, true, 1);
            } else if (async) {
                int calls = 0;
                mgr_->LoadAsset<engine::TextAsset>(s.bundle, {"x"},
                                                   [&](const Brimwork::ObjectList&) { ++calls; });
                // The references of an asynchronous load arrive in later frames, so the counts can
                // be read only after settling.
                ASSERT_TRUE(Settle(s.bundle));
                ASSERT_EQ(calls, 1);
            } else {
                ASSERT_NE(mgr_->LoadAssetSync<engine::TextAsset>(s.bundle, "x"), nullptr);
            }
            const Counts got{mgr_->ReferencedCount("a"), mgr_->ReferencedCount("b"),
                             mgr_->ReferencedCount("c")};
            EXPECT_EQ(got, s.expect);
        }
        // Every case ends with its bundles unloaded, and no dependency record may outlive them.
        EXPECT_TRUE(mgr_->dependencies().empty());
    }
}

// The names replace the default index suffixes and must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Paths, RefCountTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Async" : "Sync"; });

TEST_F(ManagerTest, UnloadLogsAndThoroughUnloadDestroysObjects) {
    WriteBundles(Abc());
    Init("");
    auto text = mgr_->LoadAssetSync<engine::TextAsset>("c", "x");
    ASSERT_TRUE(text);
    // The shared pointer above still owns the memory, so this reference turning false shows that
    // the object was destroyed, not that it was freed.
    engine::Ref<engine::TextAsset> ref(text);
    vtest::LogCapture log;
    mgr_->UnloadAssetBundle("c", true, 1); // "c" and the manifest bundle were in
    EXPECT_TRUE(log.contains("2 assetbundle(s) in memory before unloading c"));
    EXPECT_TRUE(log.contains("c has been unloaded successfully"));
    EXPECT_TRUE(log.contains("1 assetbundle(s) in memory after unloading c"));
    EXPECT_FALSE(ref); // destroyed with its bundle
}
