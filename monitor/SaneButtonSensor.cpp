#include "monitor/SaneButtonSensor.h"

#include "acquisition/WorkerProcess.h"
#include "acquisition/worker/Protocol.h"

#include <QtGlobal>

#include <chrono>
#include <vector>

namespace monitor {

namespace {
namespace wire = acquisition::wire;

// A backend slower than this to open the device or to read its sensors has
// hung; its process is ended and the sensors count as failed.
constexpr std::chrono::seconds kOpenLimit(30);
constexpr std::chrono::seconds kReadLimit(10);
// How long a worker told to let go of the device may take to close it.
constexpr int kCloseGraceMs = 2000;

struct Sensor {
    int index;  // in the worker's list
    int button;
    QString name;
};
}  // namespace

// The device is held by a worker process: a backend that hangs or crashes
// while the sensors are read takes only that process along.
struct SaneButtonSensor::Impl {
    std::unique_ptr<acquisition::WorkerProcess> worker;
    std::unique_ptr<wire::Inbox> inbox;
    std::vector<Sensor> sensors;

    // The next report of the worker, within limit; false when it failed.
    bool await(wire::Msg want, std::string* payload, std::chrono::seconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        wire::Msg type{};
        for (;;) {
            while (inbox->next(&type, payload))
                if (type == want) return true;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            const auto event = worker->wait(static_cast<int>(left.count()));
            if (event == acquisition::WorkerProcess::Event::Timeout) return false;
            if (inbox->fill() != wire::Inbox::Fill::Data &&
                event == acquisition::WorkerProcess::Event::Exited)
                return false;
        }
    }
    void stop(int graceMs) {
        if (!worker) return;
        worker->closeControl();
        worker->finish(graceMs);
        worker.reset();
        inbox.reset();
    }
};

SaneButtonSensor::SaneButtonSensor(ButtonTable table, QString device)
    : d_(std::make_unique<Impl>()), table_(std::move(table)), device_(std::move(device)) {}

SaneButtonSensor::~SaneButtonSensor() {
    close();
}

bool SaneButtonSensor::isOpen() const {
    return d_->worker != nullptr;
}

bool SaneButtonSensor::open() {
    if (d_->worker) return true;
    d_->worker = std::make_unique<acquisition::WorkerProcess>();
    resources::UserText why;
    if (!d_->worker->start("sensors", 0, &why)) {
        d_->worker.reset();
        return false;
    }
    d_->inbox = std::make_unique<wire::Inbox>(d_->worker->reports());
    wire::send(d_->worker->control(), wire::Msg::SensorOpen,
               wire::Encoder()
                   .str(device_.toStdString())
                   .str(QString(kDeviceDescription).toStdString())
                   .bytes());
    std::string payload;
    if (!d_->await(wire::Msg::Sensors, &payload, kOpenLimit)) {
        d_->stop(0);
        return false;
    }
    wire::Decoder reply(payload);
    const QString title = QString::fromStdString(reply.str());
    const std::int64_t count = reply.i64();
    d_->sensors.clear();
    for (std::int64_t i = 0; i < count && reply.ok(); ++i) {
        const QString optionName = QString::fromStdString(reply.str());
        if (int button = table_.buttonFor(optionName))
            d_->sensors.push_back({static_cast<int>(i), button, optionName});
    }
    if (title.isEmpty() || d_->sensors.empty() || !reply.ok()) {
        close();  // nothing to watch: leave the scanner to others
        return false;
    }
    description_ = title;
    return true;
}

void SaneButtonSensor::close() {
    d_->stop(kCloseGraceMs);
}

std::optional<ButtonSet> SaneButtonSensor::read() {
    if (!d_->worker) return std::nullopt;
    std::string payload;
    if (!wire::send(d_->worker->control(), wire::Msg::SensorRead) ||
        !d_->await(wire::Msg::SensorValues, &payload, kReadLimit)) {
        d_->stop(0);
        return std::nullopt;
    }
    wire::Decoder reply(payload);
    const bool ok = reply.i64() != 0;
    std::vector<std::int64_t> values(
        static_cast<std::size_t>(std::max<std::int64_t>(0, reply.i64())));
    for (auto& v : values) v = reply.i64();
    if (!ok || !reply.ok()) {
        close();
        return std::nullopt;
    }
    ButtonSet pressed;
    for (const Sensor& s : d_->sensors)
        if (static_cast<std::size_t>(s.index) < values.size() && values[s.index] != 0)
            pressed.set(s.button);
    return pressed;
}

QStringList SaneButtonSensor::sensorNames() const {
    QStringList names;
    for (const Sensor& s : d_->sensors) names << s.name + '=' + QString::number(s.button);
    return names;
}

}  // namespace monitor
