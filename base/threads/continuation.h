// Resumable functions called once per frame on the main thread. Such a function keeps its state
// in a record derived from Continuation_Data and its place in a resume point: 0 before the first
// call, -1 when finished, otherwise the number of the wait point it returned from last.
//
//     void Step(ContinuationRecord& record)
//     {
//         State* state = record.Resume<State>();
//         if (!state) return;                        // finished; leftovers are deleted
//         switch (record.resumePoint) {
//         case 0: ...                                // from the top
//         case 12: if (!Ready()) return record.Wait(12);
//             ...
//         }
//         record.Finish();
//     }
#pragma once

class Continuation_Data {
public:
    virtual ~Continuation_Data() = default;
};

struct ContinuationRecord {
    static constexpr int kNotStarted = 0;
    static constexpr int kFinished = -1;

    ContinuationRecord() = default;
    ContinuationRecord(const ContinuationRecord&) = delete;
    ContinuationRecord& operator=(const ContinuationRecord&) = delete;
    ~ContinuationRecord() { delete data; }

    // The state to continue with: a new T when not started, the stored one at a wait point, and
    // none when finished (any data still held is deleted then).
    template <class T> T* Resume()
    {
        if (resumePoint == kFinished) {
            Release();
            return nullptr;
        }
        if (resumePoint == kNotStarted) {
            Release();
            data = new T();
        }
        return static_cast<T*>(data);
    }

    // Returns from the function at wait point `point`; the next call tests its condition again.
    void Wait(int point) { resumePoint = point; }

    // Ends the function, successfully or not. Anyone may also end it from outside by setting the
    // resume point to kFinished; the next call then only cleans up.
    void Finish()
    {
        Release();
        resumePoint = kFinished;
    }

    int resumePoint = kNotStarted;
    Continuation_Data* data = nullptr; // owned

private:
    void Release()
    {
        delete data;
        data = nullptr;
    }
};
