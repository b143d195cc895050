#pragma once
// A service a lower room declares and a higher one provides: the provider registers its object
// while it lives, and the rooms below reach it through Get() (null when none is registered).
//
//   class CProgramProfiles : public RegisteredService<CProgramProfiles> { ... };
//   CProgramProfiles::Register(this);   // where the provider starts
//   if (CProgramProfiles* p = CProgramProfiles::Get()) ...
template <class Service>
class RegisteredService {
public:
    static Service* Get() { return s_pService; }
    static void Register(Service* pService) { s_pService = pService; }
    // Takes pService off, when it is the one registered.
    static void Unregister(const Service* pService)
    {
        if (s_pService == pService)
            s_pService = nullptr;
    }

protected:
    RegisteredService() = default;
    ~RegisteredService() = default;

private:
    static inline Service* s_pService = nullptr;
};
