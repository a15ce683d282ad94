// Puts an observer on a link for one piece of work and gives the link its previous observer
// back when the scope ends. A null link or a null observer leaves everything as it was. The
// link must outlive the scope (nothing may replace it meanwhile).
#pragma once

#include "ComProtocol.h"

class ExchangeObserverScope {
public:
    ExchangeObserverScope(ComProtocol* link, ExchangeObserver* observer)
        : m_link(observer ? link : nullptr)
        , m_previous(m_link ? m_link->Observer() : nullptr)
    {
        if (m_link)
            m_link->SetObserver(observer);
    }
    ~ExchangeObserverScope()
    {
        if (m_link)
            m_link->SetObserver(m_previous);
    }
    ExchangeObserverScope(const ExchangeObserverScope&) = delete;
    ExchangeObserverScope& operator=(const ExchangeObserverScope&) = delete;

private:
    ComProtocol* m_link;
    ExchangeObserver* m_previous;
};
