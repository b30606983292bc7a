#ifndef MULTILETON_H
#define MULTILETON_H

// The library's singleton holder, instantiated per class T (CSystemCtrl, CCarplayCtrl).
// No lock: the first instance() call happens on the GUI thread (inside CreateAppControl) before
// any platform thread can reach it; later calls only read the pointer.
template <class T>
class CMultileton
{
public:
    virtual ~CMultileton() = default;

    // Creates T with its default constructor on first use.
    static T* instance()
    {
        if (!m_instance1)
            m_instance1 = new T;
        return m_instance1;
    }

protected:
    CMultileton() = default;

    static inline T* m_instance1 = nullptr;
};

#endif
