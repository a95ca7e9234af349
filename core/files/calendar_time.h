#pragma once
// A moment in local time as file systems and archives record it.

namespace listavo {

struct CalendarTime {
    int year = 1980, month = 1, day = 1;  // month and day from 1
    int hour = 0, minute = 0, second = 0;
};

}  // namespace listavo
