#pragma once
// One process-wide instance of T, made by T's default constructor at the first access (thread-safe
// one-time initialisation) and kept until the process ends; nothing replaces it, so references to
// it stay valid. A T with a non-public constructor befriends Singleton<T>.
//
//   class SDKManager : public Singleton<SDKManager> { ... };
//   SDKManager::Instance().Login();
template <class T> class Singleton {
public:
    static T& Instance() {
        static T ms_instance;
        return ms_instance;
    }

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

protected:
    Singleton() = default;
    ~Singleton() = default;
};
