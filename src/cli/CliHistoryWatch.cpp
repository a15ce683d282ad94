// Opening the change history on the first change given by hand (see CliHistoryWatch.h).
#include "CliHistoryWatch.h"

CliHistoryWatch::CliHistoryWatch(const QString& device)
    : m_recorder(
          [this](QString* error) -> ChangeHistory* {
              if (m_history.IsOpen())
                  return &m_history;
              *error = m_history.Open();
              return error->isEmpty() ? &m_history : nullptr;
          },
          device)
{
}
