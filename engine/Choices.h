#pragma once

// The choices of the "mode", "trigger type" and "time range" parameters, numbered as their
// indices: the engine, the processor, the window and the renderer all name them this way.
enum class TimeMode
{
    millisecond,
    beat,
    level
};

enum class TriggerType
{
    all,
    alternating,
    random
};

enum class MaxSize
{
    small,
    medium,
    large
};

// A choice's parameter index, and the choice at an index (indices come from the parameters, which
// keep them in range).
template <typename Choice>
constexpr int indexOf (Choice choice)
{
    return static_cast<int> (choice);
}

template <typename Choice>
constexpr Choice choiceAt (int index)
{
    return static_cast<Choice> (index);
}

// Whether a table indexed by a choice has an entry for it; a choice that came from anywhere but a
// parameter may lie beyond the table.
template <typename Table, typename Choice>
constexpr bool hasEntryFor (const Table& table, Choice choice)
{
    return indexOf (choice) >= 0 && indexOf (choice) < static_cast<int> (table.size());
}
