#include "base/threads/callback_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using List = CallbackList<int>;
using Callback = List::DelegateType;

std::vector<std::string> calls;

// Each listener names itself in `calls`; some of them change the list they are called from.
struct Listener {
    std::string name;
    List* list = nullptr;
    Callback other;

    void Note(int value) { calls.push_back(name + std::to_string(value)); }
    void NoteAndRemoveOther(int value)
    {
        Note(value);
        list->Remove(other);
    }
    void NoteAndAddOther(int value)
    {
        Note(value);
        list->Add(other);
    }
    // Removes itself and adds itself again within one pass.
    void NoteAndReAddSelf(int value)
    {
        Note(value);
        list->Remove(Self());
        list->Add(Self());
    }
    Callback Self() { return Callback::FromMethod<Listener, &Listener::NoteAndReAddSelf>(this); }
};

Callback NoteOf(Listener& listener)
{
    return Callback::FromMethod<Listener, &Listener::Note>(&listener);
}

void FreeFunction(int value)
{
    calls.push_back("free" + std::to_string(value));
}

class CallbackListTest : public testing::Test {
protected:
    void SetUp() override { calls.clear(); }
    List list;
    Listener a{"a", &list, {}}, b{"b", &list, {}}, c{"c", &list, {}};
};

using Calls = std::vector<std::string>;

TEST_F(CallbackListTest, CallsInInsertionOrderAndAddsEachDelegateOnce)
{
    list.Add(NoteOf(a));
    list.Add(Callback::FromFunction(&FreeFunction));
    list.Add(NoteOf(b));
    list.Add(NoteOf(a));
    list.Add(Callback::FromFunction(&FreeFunction));
    list.Add(Callback{});
    list.Invoke(1);
    EXPECT_EQ(calls, (Calls{"a1", "free1", "b1"}));
    EXPECT_EQ(list.Size(), 3u);
}

TEST_F(CallbackListTest, DelegatesAreEqualOnlyWhenObjectAndInvokerBothMatch)
{
    list.Add(NoteOf(a));
    list.Remove(Callback::FromMethod<Listener, &Listener::NoteAndAddOther>(&a));
    list.Remove(NoteOf(b));
    list.Remove(Callback{});
    list.Invoke(1);
    EXPECT_EQ(calls, Calls{"a1"});
    list.Remove(NoteOf(a));
    list.Invoke(2);
    EXPECT_EQ(calls, Calls{"a1"});
    EXPECT_EQ(list.Size(), 0u);
}

TEST_F(CallbackListTest, ACallbackRemovingALaterEntrySkipsItInTheSamePass)
{
    a.other = NoteOf(b);
    list.Add(Callback::FromMethod<Listener, &Listener::NoteAndRemoveOther>(&a));
    list.Add(NoteOf(b));
    list.Add(NoteOf(c));
    list.Invoke(1);
    EXPECT_EQ(calls, (Calls{"a1", "c1"}));
    EXPECT_EQ(list.Size(), 2u); // compacted after the pass
}

TEST_F(CallbackListTest, ACallbackRemovingAnEarlierEntryLetsTheRestRun)
{
    b.other = NoteOf(a);
    list.Add(NoteOf(a));
    list.Add(Callback::FromMethod<Listener, &Listener::NoteAndRemoveOther>(&b));
    list.Add(NoteOf(c));
    list.Invoke(1);
    list.Invoke(2);
    EXPECT_EQ(calls, (Calls{"a1", "b1", "c1", "b2", "c2"}));
}

TEST_F(CallbackListTest, EntriesAddedDuringAPassRunFromTheNextPassOn)
{
    a.other = NoteOf(b);
    list.Add(Callback::FromMethod<Listener, &Listener::NoteAndAddOther>(&a));
    list.Invoke(1);
    list.Invoke(2);
    EXPECT_EQ(calls, (Calls{"a1", "a2", "b2"}));
    EXPECT_EQ(list.Size(), 2u);
}

TEST_F(CallbackListTest, RemovingAndAddingAgainInOnePassLeavesOneLiveEntryAtTheEnd)
{
    list.Add(a.Self());
    list.Add(NoteOf(b));
    list.Invoke(1);
    EXPECT_EQ(calls, (Calls{"a1", "b1"}));
    EXPECT_EQ(list.Size(), 2u); // the marked old entry is gone, the new one is last
    list.Invoke(2);
    EXPECT_EQ(calls, (Calls{"a1", "b1", "b2", "a2"}));
}

TEST_F(CallbackListTest, RemovedEntriesWaitForTheOutermostPassToBeErased)
{
    // A listener that invokes its own list again and removes a later entry from inside.
    struct Nested {
        List* list;
        Callback victim;
        int depth = 0;
        void Run(int value)
        {
            calls.push_back("n" + std::to_string(value));
            if (depth++ > 0)
                return;
            list->Remove(victim);
            list->Invoke(value + 10);
        }
    } nested{&list, NoteOf(b)};
    list.Add(Callback::FromMethod<Nested, &Nested::Run>(&nested));
    list.Add(NoteOf(b));
    list.Add(NoteOf(c));
    list.Invoke(1);
    EXPECT_EQ(calls, (Calls{"n1", "n11", "c11", "c1"}));
    EXPECT_EQ(list.Size(), 2u);
}

} // namespace
