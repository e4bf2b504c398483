// The one export macro of the engine library: functions marked with it stay visible in
// libvantorelcore; everything else is compiled with hidden visibility.
#pragma once

#define VANTOREL_EXPORT extern "C" __attribute__((visibility("default")))
