#pragma once
// The application's facade. Made on first use, on the main thread, before any other thread
// exists; making it registers the start-up command under "StartUp".
#include "app/Facade.h"

class AppFacade : public Facade {
public:
    static AppFacade& Instance();

    // Registers StartUpCommand under "StartUp" after the base set-up.
    void InitFramework() override;
    // Sends "StartUp" once and removes its command, so a second call finds nothing to run.
    void StartUp();

protected:
    AppFacade();
};
