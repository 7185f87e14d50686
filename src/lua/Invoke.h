#pragma once
// Turns C++ callables (free functions, member functions, lambdas) into Overload records: argument
// conversion from the Lua stack, the call, and the result pushed back.
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "lua/ClassInfo.h"
#include "lua/Stack.h"

namespace lua::detail {

template <class... A> struct TypeList { static constexpr size_t size = sizeof...(A); };

// The fallback for closures and functors: it takes the address of operator(), so a type whose
// operator() is overloaded or a template does not compile here.
template <class F> struct FnTraits : FnTraits<decltype(&F::operator())> {};
template <class R, class... A> struct FnTraits<R (*)(A...)> {
    using Ret = R;
    using Args = TypeList<A...>;
};
// noexcept is part of a function's type, so each form needs a specialization of its own that
// forwards to the plain one.
template <class R, class... A> struct FnTraits<R (*)(A...) noexcept> : FnTraits<R (*)(A...)> {};
template <class R, class... A> struct FnTraits<R(A...)> : FnTraits<R (*)(A...)> {};
// Lambdas and functors: operator() of the closure type, without the closure itself.
template <class R, class C, class... A> struct FnTraits<R (C::*)(A...) const> {
    using Ret = R;
    using Args = TypeList<A...>;
};
template <class R, class C, class... A> struct FnTraits<R (C::*)(A...)> {
    using Ret = R;
    using Args = TypeList<A...>;
};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) const noexcept> : FnTraits<R (C::*)(A...) const> {};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) noexcept> : FnTraits<R (C::*)(A...)> {};

// Member function pointers become callables that take the object as first parameter.
template <class M> struct MemberTraits;
// For `int C::f(bool)` the list is (C&, bool), so the arity is 2 with self counted. std::invoke
// accepts the object reference in front of the arguments.
template <class R, class C, class... A> struct MemberTraits<R (C::*)(A...)> {
    using Ret = R;
    using Args = TypeList<C&, A...>;
};
template <class R, class C, class... A> struct MemberTraits<R (C::*)(A...) const> {
    using Ret = R;
    using Args = TypeList<const C&, A...>;
};
template <class R, class C, class... A>
struct MemberTraits<R (C::*)(A...) noexcept> : MemberTraits<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct MemberTraits<R (C::*)(A...) const noexcept> : MemberTraits<R (C::*)(A...) const> {};

template <class T> using Bare = std::remove_cvref_t<T>;

// Converts a parameter: references to bound classes stay references.
template <class A> decltype(auto) CheckArg(lua_State* L, int index) {
    using B = Bare<A>;
    if constexpr (std::is_lvalue_reference_v<A> && kBoundClass<B>) {
        // decltype(auto) passes on the reference Check returns, so the bound function works on the
        // script's object and not on a copy.
        return Stack<B>::Check(L, index); // B&
    } else {
        return Stack<B>::Check(L, index);
    }
}

template <class R> int PushResult(lua_State* L, R&& r) {
    using B = Bare<R>;
    // CallWith names R explicitly, so a function returning T& arrives here with R as an lvalue
    // reference and can be told from one returning by value.
    if constexpr (std::is_pointer_v<B>) {
        return Stack<B>::Push(L, r);
    } else if constexpr (std::is_lvalue_reference_v<R> && kBoundClass<B> && kIsEngineObject<B>) {
        // An engine object returned by reference goes out as a pointer, so the script gets the
        // object itself.
        return Stack<B*>::Push(L, const_cast<B*>(&r));
    } else {
        return Stack<B>::Push(L, std::forward<R>(r));
    }
}

template <class F, class R, class... A, size_t... I>
int CallWith([[maybe_unused]] lua_State* L, F& f, TypeList<A...>, std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
        // C++ does not fix the order in which these conversions run, so none may depend on
        // another, and with two bad arguments either may be reported.
        std::invoke(f, CheckArg<A>(L, static_cast<int>(I) + 1)...);
        return 0;
    } else {
        return PushResult<R>(L, std::invoke(f, CheckArg<A>(L, static_cast<int>(I) + 1)...));
    }
}

template <class... A, size_t... I>
bool MatchWith([[maybe_unused]] lua_State* L, TypeList<A...>, std::index_sequence<I...>) {
    // The leading `true` makes an empty list match; otherwise the fold stops at the first slot
    // that does not fit.
    return (true && ... && Stack<Bare<A>>::Is(L, static_cast<int>(I) + 1));
}

template <class... A> constexpr bool LastIsVarArgs(TypeList<A...>) {
    // Tested at compile time because the index sizeof...(A) - 1 would wrap around for an empty
    // list.
    if constexpr (sizeof...(A) == 0) {
        return false;
    } else {
        return std::is_same_v<Bare<std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>>, VarArgs>;
    }
}

std::string TypeLabel(const std::type_info& t);
template <class T> std::string Label() {
    using B = Bare<T>;
    // The order counts: bool is also integral and const char* also a pointer, so both are tested
    // before the general cases.
    if constexpr (std::is_same_v<B, void>) {
        return "void";
    } else if constexpr (std::is_same_v<B, bool>) {
        return "bool";
    } else if constexpr (std::is_integral_v<B>) {
        return "int";
    } else if constexpr (std::is_floating_point_v<B>) {
        return "number";
    } else if constexpr (std::is_same_v<B, std::string> || std::is_same_v<B, std::string_view> ||
                         std::is_same_v<B, const char*>) {
        return "string";
    } else if constexpr (std::is_same_v<B, Bytes>) {
        return "bytes";
    } else if constexpr (std::is_same_v<B, VarArgs>) {
        return "...";
    } else if constexpr (std::is_pointer_v<B>) {
        return TypeLabel(typeid(std::remove_cv_t<std::remove_pointer_t<B>>));
    } else {
        return TypeLabel(typeid(B));
    }
}

template <class R, class... A> std::string Signature(TypeList<A...>) {
    std::string s = "(";
    bool first = true;
    ((s += (first ? "" : ", ") + Label<A>(), first = false), ...);
    s += ") -> " + Label<R>();
    return s;
}

// Owns a callable for the registry's lifetime.
struct HolderBase {
    // Virtual so that the owner can delete any Holder<F> through the base pointer without knowing
    // F.
    virtual ~HolderBase() = default;
};
template <class F> struct Holder : HolderBase {
    explicit Holder(F f) : fn(std::move(f)) {}
    F fn;
};

template <class F, class R, class Args> Overload MakeOverloadFrom(HolderBase*& holderOut, F f) {
    // Ownership passes to the caller through holderOut, while `data` keeps a plain pointer to the
    // same Holder<F>.
    auto* h = new Holder<F>(std::move(f));
    holderOut = h;
    Overload ov;
    ov.arity = static_cast<int>(Args::size);
    ov.variadic = LastIsVarArgs(Args{});
    ov.data = h;
    ov.call = [](lua_State* L, const void* data) -> int {
        auto* holder = static_cast<Holder<F>*>(const_cast<void*>(data));
        return CallWith<F, R>(L, holder->fn, Args{}, std::make_index_sequence<Args::size>{});
    };
    ov.match = [](lua_State* L, int nargs) -> bool {
        constexpr int n = static_cast<int>(Args::size);
        // n counts the VarArgs parameter itself: for (int, VarArgs) n is 2, and 1, 2 or 5
        // arguments pass.
        if (LastIsVarArgs(Args{}) ? nargs < n - 1 : nargs != n) {
            return false;
        }
        return MatchWith(L, Args{}, std::make_index_sequence<Args::size>{});
    };
    ov.signature = Signature<R>(Args{});
    return ov;
}

// Any callable: member function pointers take self first; others take what they declare.
template <class F> Overload MakeOverload(HolderBase*& holderOut, F f) {
    if constexpr (std::is_member_function_pointer_v<F>) {
        using T = MemberTraits<F>;
        return MakeOverloadFrom<F, typename T::Ret, typename T::Args>(holderOut, f);
    } else if constexpr (std::is_function_v<std::remove_pointer_t<F>>) {
        using P = std::add_pointer_t<std::remove_pointer_t<F>>;
        using T = FnTraits<P>;
        // A function cannot be stored by value, so the holder keeps a pointer to it.
        return MakeOverloadFrom<P, typename T::Ret, typename T::Args>(holderOut, P(f));
    } else {
        using T = FnTraits<F>;
        return MakeOverloadFrom<F, typename T::Ret, typename T::Args>(holderOut, std::move(f));
    }
}

} // namespace lua::detail
