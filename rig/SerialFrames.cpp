/*
 * Builds the port list and the option frames, and translates between the values the options use
 * and the positions of the buttons. A button's id is the position of its caption, so the numbers
 * in the setters and getters depend on the caption order given in the constructor: change one and
 * the other must follow. Values outside the offered ones fall back to a default, while the baud
 * rate may also be left unselected. The widgets belong to the parent, so the pointers kept here
 * are valid only as long as it lives.
 */
#include "rig/SerialFrames.h"

#include "core/ProgramOptions.h"
#include "platform/PortMap.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
constexpr int kPortsMax = 32;
}

QButtonGroup* OptionFrame(QWidget* parent, QGroupBox*& frame, const QString& caption, const QString& name,
                          const QStringList& captions, int columns)
{
    frame = new QGroupBox(caption, parent);
    frame->setObjectName(QStringLiteral("Frame") + name);
    auto* group = new QButtonGroup(frame);
    auto* grid = new QGridLayout(frame);
    // Rounded up, so the last column may be shorter: 5 captions in 2 columns make 3 rows. The
    // column count must be at least 1.
    const int rows = int((captions.size() + columns - 1) / columns);
    for (int i = 0; i < captions.size(); ++i) {
        auto* button = new QRadioButton(captions[i], frame);
        button->setObjectName(name + QString::number(i));
        group->addButton(button, i);
        // Fills downwards, then to the right: with 3 rows, button 3 lands in row 0 of column 1.
        grid->addWidget(button, i % rows, i / rows);
    }
    return group;
}

SerialFrames::SerialFrames(QWidget* parent, const QStringList& bauds) : bauds_(bauds)
{
    frameComm = new QGroupBox(QStringLiteral("Comm Port"), parent);
    frameComm->setObjectName(QStringLiteral("FrameCommPort"));
    commPortList = new QComboBox(frameComm);
    commPortList->setObjectName(QStringLiteral("CommPortList"));
    commPortList->addItem(QStringLiteral("None"));
    const QString data = ProgramOptions::Current().sDataAreaName;
    // "None" holds index 0, so COM n sits at index n and the list index is the port number itself.
    // The device path travels as item data.
    for (int n = 1; n <= kPortsMax; ++n)
        commPortList->addItem(QStringLiteral("COM%1").arg(n), PortMap::DevicePath(n, data));
    // The device the chosen number maps to, beside the list.
    auto* device = new QLabel(frameComm);
    device->setObjectName(QStringLiteral("CommPortDevice"));
    // "None" carries no data and so empties the label. It became current when it was added, before
    // this connection, and the label starts empty to match.
    QObject::connect(commPortList, &QComboBox::currentIndexChanged, device, [this, device](int index) {
        device->setText(commPortList->itemData(index).toString());
    });
    auto* row = new QHBoxLayout(frameComm);
    row->addWidget(commPortList);
    row->addWidget(device, 1);

    baud_ = OptionFrame(parent, frameBaud, QStringLiteral("Baud Rate"), QStringLiteral("BaudRate"), bauds, 2);
    parity_ = OptionFrame(parent, frameParity, QStringLiteral("Parity"), QStringLiteral("Parity"),
                          {QStringLiteral("None"), QStringLiteral("Odd"), QStringLiteral("Even")});
    dataBits_ = OptionFrame(parent, frameDataBits, QStringLiteral("Data Bits"), QStringLiteral("DataBits"),
                            {QStringLiteral("7"), QStringLiteral("8")});
    stopBits_ = OptionFrame(parent, frameStopBits, QStringLiteral("Stop Bits"), QStringLiteral("StopBits"),
                            {QStringLiteral("1"), QStringLiteral("2")});
    flow_ = OptionFrame(parent, frameFlow, QStringLiteral("Flow Control"), QStringLiteral("FlowControl"),
                        {QStringLiteral("None"), QStringLiteral("Xon/Xoff"), QStringLiteral("CTS/RTS"),
                         QStringLiteral("Both")});
}

void SerialFrames::PortSet(int port)
{
    commPortList->setCurrentIndex(port >= 1 && port <= kPortsMax ? port : 0);
}

int SerialFrames::Port() const
{
    // An index of -1, nothing selected, counts as "None".
    return commPortList->currentIndex() < 0 ? 0 : commPortList->currentIndex();
}

void SerialFrames::BaudSet(const QString& baud, const QString& fallback)
{
    int at = int(bauds_.indexOf(baud));
    if (at < 0)
        at = int(bauds_.indexOf(fallback));
    if (at < 0)
        BaudClear();
    else
        baud_->button(at)->setChecked(true);
}

void SerialFrames::BaudClear()
{
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // for the loop and restored afterwards; without that, a later choice would not release the
    // previous one.
    baud_->setExclusive(false);
    for (QAbstractButton* button : baud_->buttons())
        button->setChecked(false);
    baud_->setExclusive(true);
}

QString SerialFrames::Baud() const
{
    const int at = baud_->checkedId();
    // The id indexes the same list that supplied the captions, so the text comes back exactly as
    // offered.
    return at < 0 ? QString() : bauds_[at];
}

void SerialFrames::ParitySet(const QString& parity)
{
    // Ids follow the captions None, Odd, Even. Parity reverses this and gives "N" for None as well
    // as for no selection.
    parity_->button(parity == QLatin1String("E") ? 2 : parity == QLatin1String("O") ? 1 : 0)->setChecked(true);
}

QString SerialFrames::Parity() const
{
    const int at = parity_->checkedId();
    return at == 2 ? QStringLiteral("E") : at == 1 ? QStringLiteral("O") : QStringLiteral("N");
}

void SerialFrames::DataBitsSet(int bits)
{
    // Anything but 7, 0 included, selects 8.
    dataBits_->button(bits == 7 ? 0 : 1)->setChecked(true);
}

QString SerialFrames::DataBits() const
{
    // With no selection the id is -1, which gives "8", the same default as in the setter.
    return dataBits_->checkedId() == 0 ? QStringLiteral("7") : QStringLiteral("8");
}

void SerialFrames::StopBitsSet(int bits)
{
    stopBits_->button(bits == 2 ? 1 : 0)->setChecked(true);
}

QString SerialFrames::StopBits() const
{
    return stopBits_->checkedId() == 1 ? QStringLiteral("2") : QStringLiteral("1");
}

void SerialFrames::FlowSet(int flow)
{
    // The caption order equals the flow values, so a valid value serves directly as the id.
    flow_->button(flow >= 1 && flow <= 3 ? flow : 0)->setChecked(true);
}

int SerialFrames::Flow() const
{
    return flow_->checkedId() < 0 ? 0 : flow_->checkedId();
}
