#include "framework/Sleep.h"

void Sleep(uint32_t ms) {
    platform::Clock().SleepMs(ms);
}
