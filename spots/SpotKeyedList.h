#pragma once
// The keyed list the spot map classes keep their members in: texts as keys, compared without regard to
// case, unique; positions count from 1; members stay in the order added. Failures throw the run-time
// errors a keyed collection raises: 457 for a key already present, 5 for a key not present, 9 for a
// position outside the list.

#include "platform/RtError.h"

#include <QString>
#include <memory>
#include <utility>
#include <vector>

template <typename T>
class SpotKeyedList {
public:
    using Ref = std::shared_ptr<T>;

    void Add(const QString& key, Ref item)
    {
        if (IndexOf(key) > 0)
            throw RtException(457, QStringLiteral("This key is already associated with an element of this collection"));
        entries_.emplace_back(key, std::move(item));
    }
    const Ref& Item(int position) const { return entries_.at(CheckedSlot(position)).second; }
    const Ref& Item(const QString& key) const { return entries_[CheckedSlot(key)].second; }
    void Remove(int position) { entries_.erase(entries_.begin() + CheckedSlot(position)); }
    void Remove(const QString& key) { entries_.erase(entries_.begin() + CheckedSlot(key)); }
    void Clear() { entries_.clear(); }
    int Count() const { return int(entries_.size()); }
    // Position of a key, 0 when absent.
    int IndexOf(const QString& key) const
    {
        for (size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].first.compare(key, Qt::CaseInsensitive) == 0)
                return int(i) + 1;
        return 0;
    }
    // Position of a member, 0 when absent.
    int IndexOf(const T* item) const
    {
        for (size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].second.get() == item)
                return int(i) + 1;
        return 0;
    }

private:
    size_t CheckedSlot(int position) const
    {
        if (position < 1 || position > Count())
            throw RtException(RtErr::SubscriptOutOfRange);
        return size_t(position - 1);
    }
    size_t CheckedSlot(const QString& key) const
    {
        const int at = IndexOf(key);
        if (at == 0)
            throw RtException(RtErr::InvalidCall);
        return size_t(at - 1);
    }

    std::vector<std::pair<QString, Ref>> entries_;
};
