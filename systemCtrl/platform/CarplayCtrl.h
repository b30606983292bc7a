#ifndef CARPLAYCTRL_H
#define CARPLAYCTRL_H

// Size of the phone-projection window. Starts from the HMI_CARPLAY_SIZE setting ("WIDTHxHEIGHT",
// default 960x880); the host may change it.
// Threading: GUI thread only.
class CCarplayCtrl
{
public:
    CCarplayCtrl();
    virtual ~CCarplayCtrl() = default;

    int get_Ctrl_carplay_width() const { return m_width; }
    int get_Ctrl_carplay_height() const { return m_height; }
    void setCarplaySize(int width, int height);

private:
    int m_width = 960;
    int m_height = 880;
};

#endif
