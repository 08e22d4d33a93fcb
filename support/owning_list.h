// An ordered list that owns its items: removing an item frees it unless asked not to,
// and the list frees every item when it goes.
#pragma once
#include <memory>
#include <vector>

namespace belora {

template <class T>
class TOwningList {
 public:
  int Count() const { return int(FItems.size()); }
  // nullptr for an index outside the list.
  T* Get_Item(int Index) const { return Valid(Index) ? FItems[size_t(Index)].get() : nullptr; }
  T* operator[](int Index) const { return Get_Item(Index); }

  T* Add() { return Add(new T()); }
  // Takes ownership of an existing item.
  T* Add(T* Item) {
    FItems.emplace_back(Item);
    return Item;
  }
  void AddItems(std::vector<T*> Items) {
    for (T* item : Items) Add(item);
  }
  T* AddFirst(T* Item) { return Insert(0, Item); }
  T* Insert(int Index, T* Item) {
    if (Index < 0) Index = 0;
    if (Index > Count()) Index = Count();
    FItems.emplace(FItems.begin() + Index, Item);
    return Item;
  }
  T* Insert_Create(int Index) { return Insert(Index, new T()); }
  int Find(const T* Item) const {
    for (size_t i = 0; i < FItems.size(); ++i)
      if (FItems[i].get() == Item) return int(i);
    return -1;
  }
  // Frees the item; an index outside the list does nothing.
  void Delete(int Index) {
    if (Valid(Index)) FItems.erase(FItems.begin() + Index);
  }
  // Removes the item and hands it to the caller.
  T* Delete_NoFree(int Index) {
    if (!Valid(Index)) return nullptr;
    T* item = FItems[size_t(Index)].release();
    FItems.erase(FItems.begin() + Index);
    return item;
  }
  void Clear() { FItems.clear(); }
  // Puts the items in the given order of their present indexes (a permutation); the items
  // themselves are not copied.
  void Permute(const std::vector<size_t>& Order) {
    std::vector<std::unique_ptr<T>> items;
    items.reserve(FItems.size());
    for (size_t i : Order) items.push_back(std::move(FItems[i]));
    FItems = std::move(items);
  }

  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

 private:
  bool Valid(int Index) const { return Index >= 0 && Index < Count(); }
  std::vector<std::unique_ptr<T>> FItems;
};

}  // namespace belora
